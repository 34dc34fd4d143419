/*
 * Attention requests for new messages and bringing the main window back. Both report the blink
 * state to the page through the shell's event emitter.
 */
#include "attention.h"

namespace wexachat {

CommandResult flash_tray_for_message(ShellContext& app) {
  // Without a main window there is nothing to flash, yet the call still succeeds.
  if (!app.platform.has_main_window()) return CommandResult::success();
  // When the question itself fails, attention is requested anyway.
  if (app.platform.main_window_is_focused().value_or(false)) return CommandResult::success();
  app.platform.request_user_attention();
  app.emit(kTrayBlinkEvent, true);
  return CommandResult::success();
}

void stop_tray_blink(ShellContext& app) { app.emit(kTrayBlinkEvent, false); }

void show_main_window(ShellContext& app) {
  // The page is told to stop blinking even when there is no window to show.
  stop_tray_blink(app);
  if (!app.platform.has_main_window()) return;
  app.platform.show_window();
  app.platform.unminimize_window();
  app.platform.focus_window();
}

}  // namespace wexachat
