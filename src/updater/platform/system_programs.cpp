/*
 * Keeps one replaceable set of program paths and process facts behind a mutex and hands out
 * copies. running_executable and app_process_id take an injected value first, else /proc/self/exe
 * and getpid.
 */
#include "system_programs.h"

#include <unistd.h>

#include <mutex>

namespace wexachat::platform {

namespace {
std::mutex g_mutex;
// Being a function-local static, the default set is built on first use.
SystemPrograms& current() {
  static SystemPrograms programs;
  return programs;
}
}  // namespace

SystemPrograms system_programs() {
  std::lock_guard lock(g_mutex);
  return current();
}

void set_system_programs(SystemPrograms programs) {
  std::lock_guard lock(g_mutex);
  current() = std::move(programs);
}

std::optional<std::filesystem::path> running_executable() {
  if (auto injected = system_programs().executable) return injected;
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return path;
}

int app_process_id() {
  if (auto injected = system_programs().process_id) return *injected;
  return static_cast<int>(::getpid());
}

}  // namespace wexachat::platform
