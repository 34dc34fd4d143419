#pragma once
// Argument schemas of bridge calls: which keys a call takes, their JSON type and whether null
// (or leaving the key out) is allowed. Checked before any command code runs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_result.h"

namespace wexachat {

enum class ArgType { String, Boolean, UnsignedInteger };

struct ArgSpec {
  std::string_view key;
  ArgType type;
  bool nullable = false;  // null, or the key left out, is accepted
};

using ArgSchema = std::vector<ArgSpec>;

struct CheckedArgs {
  Json args;          // only the schema's keys (missing nullable keys become null)
  std::string error;  // the bridge's argument error, empty when the call may run
  bool ok() const { return error.empty(); }
};

// `args` may be null or absent (treated as an empty object) or an object; keys outside the
// schema are dropped so that nothing unchecked reaches a command.
CheckedArgs check_args(std::string_view call, const ArgSchema& schema, const Json& args);

}  // namespace wexachat
