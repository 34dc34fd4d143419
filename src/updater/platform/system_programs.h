#pragma once
// The system programs and process facts the updater and downloads rely on. Tests replace them with
// stand-in scripts, a pretend executable path (inside or outside an ".app" bundle) and a process id.

#include <filesystem>
#include <optional>
#include <string>

namespace wexachat::platform {

struct SystemPrograms {
  std::string tar = "/usr/bin/tar";
  std::string xattr = "/usr/bin/xattr";
  std::string ditto = "/usr/bin/ditto";
  std::string open = "/usr/bin/open";
  std::string sh = "/bin/sh";
  // Desktop file manager on Linux, both looked up on the search path.
  std::string gdbus = "gdbus";
  std::string xdg_open = "xdg-open";
  std::optional<std::filesystem::path> executable;  // unset: the running executable
  std::optional<int> process_id;                    // unset: this process
};

SystemPrograms system_programs();
void set_system_programs(SystemPrograms programs);

// Path of the running executable (or the injected one); nothing when it cannot be read.
std::optional<std::filesystem::path> running_executable();
int app_process_id();

}  // namespace wexachat::platform
