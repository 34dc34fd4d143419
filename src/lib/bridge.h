#pragma once
// Receives the page's calls, checks them against the command and operation tables, runs them
// on the right thread and answers every call exactly once.

#include <string_view>

#include "shell_context.h"

namespace wexachat {

class Bridge {
 public:
  explicit Bridge(ShellContext& app) : app_(app) {}

  // Main thread: one message as posted by the page script.
  void on_page_message(std::string_view text);

 private:
  void answer(const Json& id, const CommandResult& result);
  ShellContext& app_;
};

// Makes the emitter that delivers events to the page through the main loop.
EventEmitter make_page_emitter(Platform& platform);

}  // namespace wexachat
