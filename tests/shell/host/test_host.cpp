/*
 * Runs a GIO socket service that takes Unix-socket connections only from the user id this process
 * runs as, and reads newline-terminated JSON requests from each one, a line at a time. Each
 * accepted connection gets a heap Connection record; line_read handles one line and then calls
 * read_next again, and the record is freed once a read yields no line. Eval requests are answered
 * later from the platform's callback, window requests at once, and anything else with an error.
 * Reading resumes before an eval's callback runs, so a later reply can be written first; the
 * echoed id lets the client pair them.
 */
#include "test_host.h"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <unistd.h>

#include <filesystem>

#include "command_result.h"
#include "single_instance.h"

namespace wexachat::testing {
namespace {

struct Connection {
  Platform* platform;
  GSocketConnection* connection;
  GDataInputStream* input;
  // Borrowed from connection through g_io_stream_get_output_stream, which is why close_connection
  // unrefs input and connection but not this stream.
  GOutputStream* output;
};

void close_connection(Connection* c) {
  g_io_stream_close(G_IO_STREAM(c->connection), nullptr, nullptr);
  g_object_unref(c->input);
  g_object_unref(c->connection);
  delete c;
}

void write_line(Connection* c, const Json& reply) {
  // An indent of -1 keeps the reply on one line, so the newline stays the message boundary; the
  // replace handler substitutes invalid UTF-8 in strings instead of throwing from dump.
  const std::string text = reply.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  g_output_stream_write_all(c->output, text.data(), text.size(), nullptr, nullptr, nullptr);
}

void read_next(Connection* c);

void handle_request(Connection* c, const std::string& line) {
  // Parsing without exceptions turns a malformed line into a discarded value, which is not an
  // object, so it falls through to "unknown request" with a null id.
  const Json request = Json::parse(line, nullptr, false);
  const Json id = request.is_object() && request.contains("id") ? request["id"] : Json(nullptr);
  if (request.is_object() && request.contains("eval") && request["eval"].is_string()) {
    c->platform->evaluate_in_page(request["eval"].get<std::string>(), [c, id](bool ok, const std::string& result) {
      if (!ok) return write_line(c, {{"id", id}, {"ok", false}, {"error", result}});
      // The page's result arrives as JSON text; text that does not parse is answered as null
      // rather than as an error.
      Json value = Json::parse(result, nullptr, false);
      write_line(c, {{"id", id}, {"ok", true}, {"value", value.is_discarded() ? Json(nullptr) : value}});
    });
    return;
  }
  if (request.is_object() && request.contains("window")) {
    return write_line(c, {{"id", id}, {"ok", true}, {"value", c->platform->describe_main_window()}});
  }
  write_line(c, {{"id", id}, {"ok", false}, {"error", "unknown request"}});
}

void line_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  gsize length = 0;
  GError* error = nullptr;
  // A null line covers end of stream, a read error and invalid UTF-8 alike; in each case the error
  // is cleared and the connection is closed, ending its read loop.
  gchar* line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result, &length, &error);
  g_clear_error(&error);
  if (!line) return close_connection(c);
  handle_request(c, std::string(line, length));
  g_free(line);
  read_next(c);
}

void read_next(Connection* c) {
  g_data_input_stream_read_line_async(c->input, G_PRIORITY_DEFAULT, nullptr, line_read, c);
}

gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
  GError* error = nullptr;
  GCredentials* peer = g_socket_get_credentials(g_socket_connection_get_socket(connection), &error);
  g_clear_error(&error);
  // A connection whose credentials cannot be read counts as a different user.
  const bool same_user = peer && g_credentials_get_unix_user(peer, nullptr) == getuid();
  if (peer) g_object_unref(peer);
  if (!same_user) return TRUE;  // dropped: only the user who started the shell may drive it

  // The extra reference keeps the connection alive after this handler returns; close_connection
  // releases it.
  auto* c = new Connection{static_cast<Platform*>(data), G_SOCKET_CONNECTION(g_object_ref(connection)), nullptr,
                           g_io_stream_get_output_stream(G_IO_STREAM(connection))};
  c->input = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection)));
  read_next(c);
  return TRUE;
}

}  // namespace

std::string start_test_host(const std::string& socket_path, Platform& platform) {
  const std::string dir = std::filesystem::path(socket_path).parent_path().string();
  // The socket's parent directory must pass ensure_private_dir first; its error text is returned
  // unchanged.
  const PrivateDir checked = ensure_private_dir(dir);
  if (!checked.ok()) return checked.error;
  // Removes a socket file left by an earlier run, since binding to an existing path fails.
  unlink(socket_path.c_str());
  GSocketAddress* address = g_unix_socket_address_new(socket_path.c_str());
  GSocketService* service = g_socket_service_new();
  GError* error = nullptr;
  const bool ok = g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                                G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error);
  g_object_unref(address);
  if (!ok) {
    std::string message = error ? error->message : "cannot listen";
    g_clear_error(&error);
    g_object_unref(service);
    return message;
  }
  // Only the address of platform is stored, so the Platform must outlive the service.
  g_signal_connect(service, "incoming", G_CALLBACK(on_incoming), &platform);
  g_socket_service_start(service);
  return {};  // the service lives as long as the process
}

}  // namespace wexachat::testing
