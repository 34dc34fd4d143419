#pragma once
// The shell's application handle: what commands and window routines may reach.

#include <functional>

#include "command_result.h"
#include "platform.h"
#include "updater/update_state.h"

namespace wexachat {

struct ShellContext {
  Platform& platform;
  UpdateState update_state;  // one for the whole run
  EventEmitter emit;         // safe from any thread
};

// Event names sent to the page.
inline constexpr const char* kTrayBlinkEvent = "wexachat-tray-blink";

}  // namespace wexachat
