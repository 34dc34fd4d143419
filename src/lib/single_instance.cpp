/*
 * Implements the single-instance handshake over a Unix-domain stream socket in a per-user private
 * directory. claim takes a file lock and tries to connect. If the connect succeeds, a copy is
 * already listening, so the JSON handover is sent and the caller is told it was handed over. If
 * the connect is refused or there is no socket, this copy removes any stale socket file, binds,
 * listens and starts a thread running listen_loop. Each accepted peer must run as the same user;
 * its message is read until it closes, under a timeout and size cap, then decoded and passed to
 * the callback. release stops the thread and removes the socket file.
 */
#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

namespace wexachat {
namespace {

constexpr const char* kNotifyFailed = "single_instance failed to notify - launching normally: ";
constexpr const char* kListenFailed = "single_instance failed to listen to other processes - launching normally: ";
constexpr const char* kNotifiedFailed = "single_instance failed to be notified: ";
// 1 << 20 is 1048576 bytes, the largest handover accepted.
constexpr size_t kMaxMessage = 1 << 20;

void diagnostic(const char* prefix, const std::string& error) { std::fprintf(stderr, "%s%s\n", prefix, error.c_str()); }

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool fill_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, so a path of sizeof sun_path characters or more
  // is refused.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool is_private_dir(const struct stat& st) {
  // The directory must be owned by the caller's real user id and have no group or other permission
  // bits.
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// Holds an exclusive lock on a file for the life of the object; serialises two copies that start
// at the same moment so that only one of them becomes the listener.
class DirLock {
 public:
  explicit DirLock(const std::string& path) {
    // O_NOFOLLOW refuses a symlink at the lock path.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Blocks until a concurrent copy's DirLock closes its descriptor. If open fails, the copy goes
    // on without the lock.
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~DirLock() {
    // Closing the descriptor releases the flock.
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_ = -1;
};

}  // namespace

PrivateDir ensure_private_dir(const std::string& path) {
  // An existing path is accepted here and then checked. Because lstat does not follow links, a
  // symlink fails the directory test.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {{}, errno_text(path.c_str())};
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {{}, errno_text(path.c_str())};
  if (!is_private_dir(st)) return {{}, path + ": not a private directory of this user"};
  return {path, {}};
}

PrivateDir single_instance_dir(const std::string& app_id) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  // The runtime directory is used only when it is absolute, a real directory and private to this
  // user.
  if (runtime && runtime[0] == '/' && lstat(runtime, &st) == 0 && is_private_dir(st)) {
    return ensure_private_dir(std::string(runtime) + "/" + app_id);
  }
  // The user id in the name keeps different users' fallback directories apart.
  return ensure_private_dir("/tmp/" + app_id + "-" + std::to_string(getuid()));
}

std::string encode_handover(const Handover& handover) {
  const nlohmann::json message = {{"args", handover.args}, {"cwd", handover.cwd}};
  // Invalid UTF-8 in the arguments is replaced instead of throwing, and -1 gives compact output.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool decode_handover(const std::string& text, Handover& out, std::string& error) {
  // Parsing with exceptions off yields a discarded value on bad input.
  const auto message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded()) {
    error = "message is not JSON";
    return false;
  }
  const auto args = message.is_object() ? message.find("args") : message.end();
  const auto cwd = message.is_object() ? message.find("cwd") : message.end();
  if (!message.is_object() || args == message.end() || !args->is_array() || cwd == message.end() || !cwd->is_string()) {
    error = "message is not a handover";
    return false;
  }
  // Decoding into a temporary leaves out unchanged on every failure.
  Handover decoded;
  for (const auto& arg : *args) {
    if (!arg.is_string()) {
      error = "argument is not a string";
      return false;
    }
    decoded.args.push_back(arg.get<std::string>());
  }
  decoded.cwd = cwd->get<std::string>();
  out = std::move(decoded);
  return true;
}

SingleInstance::SingleInstance(std::string app_id, Callback on_second_launch)
    : app_id_(std::move(app_id)), on_second_launch_(std::move(on_second_launch)) {}

SingleInstance::~SingleInstance() { release(); }

Claim SingleInstance::claim(const Handover& self) {
  const PrivateDir dir = single_instance_dir(app_id_);
  if (!dir.ok()) {
    diagnostic(kListenFailed, dir.error);
    return Claim::Primary;
  }
  const std::string path = dir.path + "/" + app_id_ + "_si.sock";
  sockaddr_un addr{};
  if (!fill_address(path, addr)) {
    diagnostic(kListenFailed, path + ": socket path too long");
    return Claim::Primary;
  }
  // The lock is held from here until claim returns, covering connect, unlink and bind. A copy
  // started at the same moment therefore waits, then connects to the listener this one created.
  DirLock lock(dir.path + "/" + app_id_ + "_si.lock");

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    diagnostic(kListenFailed, errno_text("socket"));
    return Claim::Primary;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    const std::string message = encode_handover(self);
    size_t sent = 0;
    // Partial sends are continued. MSG_NOSIGNAL turns a closed peer into an error instead of
    // SIGPIPE.
    while (sent < message.size()) {
      const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    // errno is saved because close may overwrite it before the diagnostic.
    const int saved = errno;
    close(fd);
    // Closing the socket marks the end of the message for the listener, which reads until recv
    // returns 0.
    if (sent == message.size()) return Claim::HandedOver;
    errno = saved;
    diagnostic(kNotifyFailed, errno_text("send"));
    return Claim::Primary;
  }
  // Any other connect error leaves this copy running as primary, without a listener.
  if (errno != ECONNREFUSED && errno != ENOENT) {
    diagnostic(kNotifyFailed, errno_text("connect"));
    close(fd);
    return Claim::Primary;
  }

  // Nobody answers: whatever is left at the path belongs to a copy that is gone.
  unlink(path.c_str());
  // Backlog 8: up to that many pending connections wait while one is being served.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    diagnostic(kListenFailed, errno_text("listen"));
    close(fd);
    return Claim::Primary;
  }
  socket_path_ = path;
  listen_fd_ = fd;
  // The thread uses this; release, also run from the destructor, joins it before the object goes
  // away.
  listener_ = std::thread([this] { listen_loop(); });
  return Claim::Primary;
}

void SingleInstance::release() {
  if (listen_fd_ < 0) return;
  // Set before shutdown, so the accept failure that follows is seen as a stop and not retried.
  stopping_ = true;
  // Shutting the socket down makes the blocked accept4 fail and lets the thread exit before the
  // join.
  shutdown(listen_fd_, SHUT_RDWR);
  if (listener_.joinable()) listener_.join();
  // Closed only after the join, so the thread never touches a closed descriptor.
  close(listen_fd_);
  listen_fd_ = -1;
  // Reached only when this copy bound the socket, so a socket belonging to another copy is never
  // removed.
  unlink(socket_path_.c_str());
}

void SingleInstance::listen_loop() {
  while (!stopping_) {
    const int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (stopping_) return;
      // Running out of descriptors or memory is retried after 100 ms.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        usleep(100 * 1000);  // out of resources for a moment; try again rather than give up for good
        continue;
      }
      // Any other accept error ends the listener thread.
      return;
    }
    // Connections are served one at a time on this thread, which is why the receive timeout below
    // matters.
    serve_one(client);
    close(client);
  }
}

void SingleInstance::serve_one(int client) {
  ucred peer{};
  socklen_t len = sizeof peer;
  // SO_PEERCRED gives the credentials of the connecting process, supplied by the kernel.
  if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0) {
    return diagnostic(kNotifiedFailed, errno_text("SO_PEERCRED"));
  }
  if (peer.uid != getuid()) return diagnostic(kNotifiedFailed, "peer runs as another user");

  // A copy that connects and then says nothing must not hold the listener for long.
  timeval timeout{2, 0};
  // After 2 seconds of silence, recv fails and the message is dropped with a diagnostic.
  setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    // The peer closing the connection marks the end of the message.
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return diagnostic(kNotifiedFailed, errno_text("recv"));
    }
    text.append(buffer, static_cast<size_t>(n));
    // Checked after each append, so no more than kMaxMessage plus one buffer (4096 bytes) is ever
    // held.
    if (text.size() > kMaxMessage) return diagnostic(kNotifiedFailed, "message too long");
  }
  Handover handover;
  std::string error;
  if (!decode_handover(text, handover, error)) return diagnostic(kNotifiedFailed, error);
  // The callback runs on the listener thread, not the main loop.
  if (on_second_launch_) on_second_launch_(handover);
}

}  // namespace wexachat
