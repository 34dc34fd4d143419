#pragma once
// The shell's blocking workers: long commands run on their own threads so the main loop stays free.

#include <functional>
#include <optional>
#include <string>

namespace wexachat {

// Starts `task` on a detached worker thread; answers the system error text when no thread can start.
std::optional<std::string> run_blocking(std::function<void()> task);

}  // namespace wexachat
