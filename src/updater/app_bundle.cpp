/*
 * Finds the running application's bundle folder from the executable path and tests whether a
 * folder accepts new files.
 */
#include "app_bundle.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/system_programs.h"

namespace wexachat::updater {

namespace {

std::optional<std::filesystem::path> parent_of(const std::filesystem::path& path) {
  if (path.relative_path().empty()) return std::nullopt;  // the root (or nothing) has no parent
  return path.parent_path();
}

}  // namespace

std::optional<std::filesystem::path> current_app_bundle() {
  auto executable = platform::running_executable();
  if (!executable) return std::nullopt;
  std::error_code ec;
  std::filesystem::path path = std::filesystem::canonical(*executable, ec);
  // If the path cannot be resolved, the unresolved executable path is used as is.
  if (ec) path = *executable;
  // The executable sits at X.app/Contents/MacOS/name, so three parents reach X.app.
  for (int level = 0; level < 3; ++level) {
    auto parent = parent_of(path);
    if (!parent) return std::nullopt;
    path = *parent;
  }
  if (path.extension() != ".app") return std::nullopt;
  return path;
}

bool dir_writable(const std::filesystem::path& folder) {
  const auto probe = folder / (".wexachat-update-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
  ::unlink(probe.c_str());
  // The probe is unlinked even when open failed, and the answer rests only on whether open
  // returned a descriptor.
  return fd >= 0;
}

}  // namespace wexachat::updater
