#pragma once
// Showing files to the user through the desktop's file manager.

#include <filesystem>

#include "result.h"

namespace wexachat::platform {

// Shows the item selected in the file manager, without waiting. The error is the system's text
// when no program could be started.
Status reveal_in_file_manager(const std::filesystem::path& item);
// Opens the file with the application the desktop associates with it, without waiting.
Status open_with_default_app(const std::filesystem::path& file);

// "file://" address of an absolute path, every byte but unreserved ones and "/" percent-encoded.
std::string file_uri(const std::filesystem::path& path);

}  // namespace wexachat::platform
