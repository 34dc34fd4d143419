// Start-up clean-up of the update folder: packages, partial downloads and extraction folders of the
// running version and older ones go; those of newer versions stay for reuse.
#include <filesystem>
#include <string_view>

#include "platform/files.h"
#include "platform/text.h"
#include "update_commands.h"
#include "update_folder.h"
#include "version_compare.h"

namespace wexachat {

namespace {

constexpr std::string_view kPrefix = "WexaChat-";
constexpr std::string_view kEndings[] = {"-setup.exe",          "-setup.download", "-macos-app.tar.gz",
                                         "-macos-app.download", "-macos-app",      "-macos-dmg.dmg",
                                         "-macos-dmg.download"};

std::size_t count_characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) platform::next_code_point(text, pos);
  return count;
}

}  // namespace

void cleanup_old_installers(const std::string& current_version) {
  namespace fs = std::filesystem;
  const fs::path folder = updater::update_folder();
  // Entries in a folder that another user controls are not ours to delete.
  if (!platform::is_private_folder(folder)) return;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const fs::path entry = it->path();
    const std::string name = platform::lossy_utf8(entry.filename().string());
    if (!name.starts_with(kPrefix)) continue;
    const std::string_view rest = std::string_view(name).substr(kPrefix.size());
    if (count_characters(rest) < 10) continue;
    std::string_view version;
    bool matched = false;
    for (const auto ending : kEndings) {
      if (rest.ends_with(ending)) {
        version = rest.substr(0, rest.size() - ending.size());
        matched = true;
        break;
      }
    }
    if (!matched) continue;
    const auto order = updater::compare_versions(version, current_version);
    if (order != updater::VersionOrder::Less && order != updater::VersionOrder::Equal) continue;
    std::error_code ignored;
    if (fs::is_directory(fs::symlink_status(entry, ignored))) {
      fs::remove_all(entry, ignored);
    } else {
      platform::remove_file_quietly(entry);
    }
  }
}

}  // namespace wexachat
