#pragma once
// The ten commands the page may call: names (exact, case-sensitive), argument schemas, the
// thread each runs on, and the code behind each.

#include <functional>
#include <string_view>
#include <vector>

#include "arg_schema.h"
#include "command_result.h"
#include "shell_context.h"

namespace wexachat {

enum class RunsOn { MainThread, Worker };

struct CommandSpec {
  std::string_view name;
  ArgSchema schema;
  RunsOn runs_on;
  // Receives arguments already checked against `schema`.
  std::function<CommandResult(ShellContext&, const Json& args)> run;
};

const std::vector<CommandSpec>& command_table();
const CommandSpec* find_command(std::string_view name);

// Commands implemented by the shell itself.
CommandResult open_external_url(ShellContext& app, const Json& args);
CommandResult get_desktop_autostart_enabled();
CommandResult set_desktop_autostart_enabled(const Json& args);
CommandResult desktop_update_cancel(ShellContext& app);

}  // namespace wexachat
