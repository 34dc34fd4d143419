#pragma once
// The folder "WexaChatUpdate" in the per-user temporary directory, which holds update packages.

#include <filesystem>

namespace wexachat::updater {

// $TMPDIR when set, else /tmp.
std::filesystem::path temporary_directory();
std::filesystem::path update_folder();

}  // namespace wexachat::updater
