#pragma once
// Window and notification operations the page reaches through the bridge object (besides the
// ten commands). They run on the main thread and act on the main window.

#include <string_view>
#include <vector>

#include "arg_schema.h"
#include "command_result.h"
#include "shell_context.h"

namespace wexachat {

struct OperationSpec {
  std::string_view name;
  ArgSchema schema;
  std::function<CommandResult(ShellContext&, const Json& args)> run;
};

const std::vector<OperationSpec>& operation_table();
const OperationSpec* find_operation(std::string_view name);

}  // namespace wexachat
