#pragma once
// Where the running application bundle is and whether it can be replaced in place.

#include <filesystem>
#include <optional>

namespace wexachat::updater {

// The ".app" folder three levels above the running executable; nothing outside a bundle.
std::optional<std::filesystem::path> current_app_bundle();

// Whether a probe file can be created in the folder (it is removed again at once).
bool dir_writable(const std::filesystem::path& folder);

}  // namespace wexachat::updater
