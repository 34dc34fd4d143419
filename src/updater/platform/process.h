#pragma once
// Starting system programs without a shell in between: waited for, or left running.

#include <string>
#include <vector>

#include "result.h"

namespace wexachat::platform {

struct SpawnOptions {
  bool search_path = false;     // look the program up on PATH (otherwise it is a path)
  bool new_process_group = false;
  bool null_stdio = false;      // standard input, output and error on the null device
};

// Starts the program and waits for it. The value tells whether it exited with code 0;
// a start failure is the system's error text.
Result<bool> run_and_wait(const std::string& program, const std::vector<std::string>& args,
                          const SpawnOptions& options = {});

// Starts the program and leaves it running (a background thread reaps it). Returns its id,
// or the system's error text when it cannot be started.
Result<int> spawn_detached(const std::string& program, const std::vector<std::string>& args,
                           const SpawnOptions& options = {});

}  // namespace wexachat::platform
