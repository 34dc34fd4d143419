#pragma once
// Wire format between the page script and the shell.
//   page → shell: {"id": n, "cmd": name, "args": {...}}  (one of the ten commands)
//                 {"id": n, "op": name, "args": {...}}   (window and notification operations)
//   shell → page: __WEXACHAT__._receive({"id": n, "ok": true, "value": v} | {"id": n, "ok": false, "error": s})
//                 __WEXACHAT__._emit(event, payload), __WEXACHAT__._focus(bool)

#include <optional>
#include <string>
#include <string_view>

#include "command_result.h"

namespace wexachat {

enum class CallKind { Command, Operation };

struct PageCall {
  Json id;  // integer or short string, echoed in the reply
  CallKind kind = CallKind::Command;
  std::string name;
  Json args;  // as sent; checked later against the call's schema
};

// Nothing when the text is not a call the page script could have sent (no reply is possible then).
std::optional<PageCall> parse_page_call(std::string_view text);

std::string reply_script(const Json& id, const CommandResult& result);
std::string event_script(std::string_view event, const Json& payload);
std::string focus_script(bool focused);

// Errors of the bridge itself (the page shows them unchanged).
std::string unknown_call_error(std::string_view name);

}  // namespace wexachat
