#pragma once
// Update commands as the shell's command handler calls them. Arguments arrive already checked
// for presence and JSON type by the bridge; the functions do their own semantic checks.

#include <functional>
#include <string>

#include "../lib/command_result.h"
#include "update_state.h"

namespace wexachat {

// Blocking: called on a worker thread.
CommandResult desktop_update_check(const Json& args);
// Blocking: called on a worker thread; emits "wexachat-update-progress".
CommandResult desktop_update_download(const Json& args, const UpdateState& state, const EventEmitter& emit);
// Main thread. `exit_app(code)` ends the shell's event loop (used after handing over to the swap script).
CommandResult desktop_update_install(const Json& args, const std::function<void(int)>& exit_app);
// Runs on its own detached thread at start-up.
void cleanup_old_installers(const std::string& current_version);

}  // namespace wexachat
