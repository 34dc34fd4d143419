#pragma once
// Saving a chat file into the Downloads folder under a safe, unique name.

#include <filesystem>
#include <string>

#include "../lib/command_result.h"
#include "updater/platform/result.h"

namespace wexachat::downloads {

// `url` is a trimmed http(s) address. Returns the saved path or a ready-to-show message.
platform::Result<std::filesystem::path> download_blocking(const std::string& id, const std::string& url,
                                                          const std::string& name, const EventEmitter& emit);

}  // namespace wexachat::downloads
