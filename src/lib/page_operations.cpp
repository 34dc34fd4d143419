/*
 * Holds the fixed table of operations the page can call. Each entry has a name, an argument schema
 * and a handler that takes the shell context and the parsed arguments. find_operation looks
 * entries up by exact name with a linear scan. Window operations share one wrapper that calls the
 * platform and answers success with no value, while the focus and permission queries answer a
 * boolean or the permission text.
 */
#include "page_operations.h"

namespace wexachat {
namespace {

// Runs a window operation whose answer is always null.
template <typename F>
std::function<CommandResult(ShellContext&, const Json&)> window_op(F f) {
  // f is captured by copy, and the arguments are ignored.
  return [f](ShellContext& app, const Json&) {
    f(app.platform);
    return CommandResult::success();
  };
}

}  // namespace

const std::vector<OperationSpec>& operation_table() {
  using T = ArgType;
  // A function-local static is built once on first call, so the pointers handed out by
  // find_operation stay valid for the rest of the run.
  static const std::vector<OperationSpec> table = {
      {"window.start_dragging", {}, window_op([](Platform& p) { p.start_window_drag(); })},
      {"window.minimize", {}, window_op([](Platform& p) { p.minimize_window(); })},
      {"window.toggle_maximize", {}, window_op([](Platform& p) { p.toggle_maximize_window(); })},
      {"window.close", {}, window_op([](Platform& p) { p.close_window(); })},
      {"window.request_user_attention", {}, window_op([](Platform& p) { p.request_user_attention(); })},
      {"window.is_focused", {},
       [](ShellContext& app, const Json&) {
         // An unanswerable focus question is reported as not focused.
         return CommandResult::success(app.platform.main_window_is_focused().value_or(false));
       }},
      {"notification.is_permission_granted", {},
       [](ShellContext& app, const Json&) {
         // Only "granted" is true; "prompt" and "denied" both answer false.
         return CommandResult::success(app.platform.notification_permission() == "granted");
       }},
      {"notification.request_permission", {},
       [](ShellContext& app, const Json&) { return CommandResult::success(app.platform.notification_permission()); }},
      {"notification.send", {{"title", T::String}, {"body", T::String, true}},
       [](ShellContext& app, const Json& args) {
         // A body that is not a string, such as null, is sent as an empty body.
         const Json& body = args.at("body");
         app.platform.send_notification(args.at("title").get<std::string>(), body.is_string() ? body.get<std::string>() : "");
         return CommandResult::success();
       }},
  };
  return table;
}

const OperationSpec* find_operation(std::string_view name) {
  for (const auto& spec : operation_table()) {
    // The first entry with an equal name wins; an unknown name gives nullptr.
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

}  // namespace wexachat
