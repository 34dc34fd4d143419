/*
 * Runs a task on a detached thread, turning a failed thread start into the system error text.
 */
#include "task_runner.h"

#include <system_error>
#include <thread>

namespace wexachat {

std::optional<std::string> run_blocking(std::function<void()> task) {
  try {
    std::thread(std::move(task)).detach();
    return std::nullopt;
  } catch (const std::system_error& e) {
    return std::string(e.what());
  }
}

}  // namespace wexachat
