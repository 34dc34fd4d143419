/*
 * Parses page messages and builds the scripts that carry replies, events and focus changes back
 * into the page. All JSON sent to the page is compact, keeps non-ASCII text as is and replaces
 * invalid UTF-8.
 */
#include "bridge_protocol.h"

#include "utf8.h"

namespace wexachat {
namespace {

std::string to_json_text(const Json& value) {
  // Replace rather than throw on text that is not UTF-8 (system error texts can carry any bytes).
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_usable_id(const Json& id) {
  // Integers of either sign and strings of at most 64 bytes qualify. A float, boolean, null or
  // longer string makes the message unanswerable.
  return id.is_number_integer() || id.is_number_unsigned() || (id.is_string() && id.get_ref<const std::string&>().size() <= 64);
}

// A non-string name is answered as unknown; it is described by its type, never dumped whole.
std::string name_of(const Json& name) {
  // For example, a number becomes "<number>", which no entry in command_table has.
  return name.is_string() ? name.get<std::string>() : "<" + std::string(name.type_name()) + ">";
}

}  // namespace

std::optional<PageCall> parse_page_call(std::string_view text) {
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!message.is_object()) return std::nullopt;
  const auto id = message.find("id");
  if (id == message.end() || !is_usable_id(*id)) return std::nullopt;
  PageCall call;
  call.id = *id;
  const auto cmd = message.find("cmd");
  const auto op = message.find("op");
  // Exactly one of "cmd" and "op" must be present. Both or neither means no call.
  if (cmd != message.end() && op == message.end()) {
    call.kind = CallKind::Command;
    call.name = name_of(*cmd);
  } else if (op != message.end() && cmd == message.end()) {
    call.kind = CallKind::Operation;
    call.name = name_of(*op);
  } else {
    return std::nullopt;
  }
  // Without "args" the field stays null, which check_args treats as an empty object.
  if (const auto args = message.find("args"); args != message.end()) call.args = std::move(*args);
  return call;
}

std::string reply_script(const Json& id, const CommandResult& result) {
  // For id 7 and a successful null result this gives
  // window.__WEXACHAT__._receive({"id":7,"ok":true,"value":null});
  Json reply = {{"id", id}, {"ok", result.ok}};
  if (result.ok) reply["value"] = result.value;
  else reply["error"] = result.error;
  return "window.__WEXACHAT__._receive(" + to_json_text(reply) + ");";
}

std::string event_script(std::string_view event, const Json& payload) {
  // The event name is JSON-encoded, so quotes inside it cannot break the script.
  return "window.__WEXACHAT__._emit(" + to_json_text(std::string(event)) + "," + to_json_text(payload) + ");";
}

std::string focus_script(bool focused) {
  return std::string("window.__WEXACHAT__._focus(") + (focused ? "true" : "false") + ");";
}

std::string unknown_call_error(std::string_view name) {
  return "未知的桌面命令：" + shorten_utf8(name, 64);
}

}  // namespace wexachat
