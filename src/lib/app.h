#pragma once
// The shell's start-up and life: single instance, notifications, update state, command bridge,
// main window and set-up step, then the main loop.

#include <functional>

#include "shell_context.h"

namespace wexachat {

struct RunHooks {
  // Called on the main thread once the main window exists and the set-up step ran.
  std::function<void(ShellContext&)> on_started;
};

// Never returns: the process exits with the main loop's exit code.
[[noreturn]] void run(const RunHooks& hooks = {});

}  // namespace wexachat
