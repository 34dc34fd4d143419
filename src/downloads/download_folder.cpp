/*
 * Resolves the user's Downloads folder from, in order, an absolute XDG_DOWNLOAD_DIR, the
 * XDG_DOWNLOAD_DIR line of user-dirs.dirs, and $HOME/Downloads. absolute_env admits only values
 * beginning with '/', so a relative setting counts as unset.
 */
#include "download_folder.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace wexachat::downloads {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value != '/') return std::nullopt;
  return fs::path(value);
}

// The value of XDG_DOWNLOAD_DIR="..." as xdg-user-dirs writes it: "$HOME/..." or an absolute path.
std::optional<fs::path> from_user_dirs(const fs::path& home) {
  const fs::path config = absolute_env("XDG_CONFIG_HOME").value_or(home / ".config");
  std::ifstream file(config / "user-dirs.dirs");
  std::string line;
  constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=\"";
  // Lines without the exact key or closing quote are skipped, and so is a value that is neither
  // "$HOME/..." nor absolute. The first usable line decides, and a missing file reads as no lines.
  while (std::getline(file, line)) {
    if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
    std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.starts_with("$HOME/")) {
      const std::string rest = value.substr(6);
      if (rest.empty()) return std::nullopt;  // "$HOME/" means the folder is switched off
      return home / rest;
    }
    if (value.starts_with('/')) return fs::path(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> downloads_folder() {
  if (auto explicit_folder = absolute_env("XDG_DOWNLOAD_DIR")) return explicit_folder;
  const auto home = absolute_env("HOME");
  if (!home) return std::nullopt;
  if (auto configured = from_user_dirs(*home)) return configured;
  return *home / "Downloads";
}

}  // namespace wexachat::downloads
