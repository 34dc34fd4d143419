#pragma once
// Drawing the user's attention to a new message, and bringing the main window back.

#include "command_result.h"
#include "shell_context.h"

namespace wexachat {

// Command: requests informational attention when the main window is not focused.
CommandResult flash_tray_for_message(ShellContext& app);
// Ends the attention state (tells the page); called when the window gains focus.
void stop_tray_blink(ShellContext& app);
// Shows, restores and focuses the main window. Main thread.
void show_main_window(ShellContext& app);

}  // namespace wexachat
