#pragma once
// Installing a downloaded update package.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/result.h"

namespace wexachat::updater {

// "restarting" (the swap script runs and `exit_app(0)` was called) or "manual".
platform::Result<std::string> install_package(const std::string& path, const std::function<void(int)>& exit_app);

// Unpacks an application archive and swaps the running bundle, or shows the new bundle.
platform::Result<std::string> install_macos(const std::filesystem::path& package,
                                            const std::function<void(int)>& exit_app);

// Starting a Windows setup program after the application quits; never possible in this build.
platform::Status launch_after_exit(const std::filesystem::path& setup_program);

}  // namespace wexachat::updater
