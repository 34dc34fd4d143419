#pragma once
// The user's Downloads folder.

#include <filesystem>
#include <optional>

namespace wexachat::downloads {

// In order: $XDG_DOWNLOAD_DIR (an absolute path), the XDG_DOWNLOAD_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), then $HOME/Downloads. Nothing without an
// absolute $HOME (when the first two do not answer).
std::optional<std::filesystem::path> downloads_folder();

}  // namespace wexachat::downloads
