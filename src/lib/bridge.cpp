/*
 * Dispatches one page message. Operations and main-thread commands run and are answered at once.
 * Worker commands run through run_blocking, and their reply is posted back to the main loop before
 * the page script runs. A message that fails to parse gets no reply, and every other path answers
 * exactly once.
 */
#include "bridge.h"

#include <exception>

#include "bridge_protocol.h"
#include "command_table.h"
#include "page_operations.h"
#include "task_runner.h"

namespace wexachat {
namespace {

template <typename Spec>
CommandResult run_guarded(const Spec& spec, ShellContext& app, const Json& args) {
  // A command that throws must still settle the page's promise, and never unwinds into the loop.
  try {
    return spec.run(app, args);
  } catch (const std::exception& e) {
    return CommandResult::failure("桌面命令执行失败：" + std::string(e.what()));
  } catch (...) {
    return CommandResult::failure("桌面命令执行失败：unknown error");
  }
}

}  // namespace

void Bridge::answer(const Json& id, const CommandResult& result) {
  app_.platform.run_page_script(reply_script(id, result));
}

void Bridge::on_page_message(std::string_view text) {
  auto call = parse_page_call(text);
  // Unknown names and bad arguments are still answered, because a usable id exists.
  if (!call) return;  // not from our page script; there is no id to answer

  if (call->kind == CallKind::Operation) {
    const OperationSpec* op = find_operation(call->name);
    if (!op) return answer(call->id, CommandResult::failure(unknown_call_error(call->name)));
    auto checked = check_args(call->name, op->schema, call->args);
    if (!checked.ok()) return answer(call->id, CommandResult::failure(checked.error));
    return answer(call->id, run_guarded(*op, app_, checked.args));
  }

  const CommandSpec* cmd = find_command(call->name);
  if (!cmd) return answer(call->id, CommandResult::failure(unknown_call_error(call->name)));
  auto checked = check_args(call->name, cmd->schema, call->args);
  if (!checked.ok()) return answer(call->id, CommandResult::failure(checked.error));
  if (cmd->runs_on == RunsOn::MainThread) return answer(call->id, run_guarded(*cmd, app_, checked.args));

  // Copies and references are captured because call is a local that is gone by the time the task
  // runs. cmd points into the static command table, so it stays valid.
  ShellContext& app = app_;
  Json id = call->id;
  auto task = [&app, cmd, id, args = std::move(checked.args)]() {
    CommandResult result = run_guarded(*cmd, app, args);
    app.platform.post_to_main([&app, id, result = std::move(result)] {
      app.platform.run_page_script(reply_script(id, result));
    });
  };
  if (auto error = run_blocking(std::move(task))) {
    // The task never started, so this failure is the only answer for the call.
    answer(id, CommandResult::failure("无法启动后台任务：" + *error));
  }
}

EventEmitter make_page_emitter(Platform& platform) {
  // The script is built on the caller's thread and only run on the main one. The platform must
  // outlive the emitter.
  return [&platform](const std::string& event, const Json& payload) {
    std::string script = event_script(event, payload);
    platform.post_to_main([&platform, script = std::move(script)] { platform.run_page_script(script); });
  };
}

}  // namespace wexachat
