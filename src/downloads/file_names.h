#pragma once
// Names of downloaded files on disk: made safe, then made unique in the Downloads folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wexachat::downloads {

// The last path component with unsafe characters replaced, trimmed, never empty, never a reserved
// device name, and short enough for the disk with room for " (9999)" and ".wcdownload".
std::string safe_file_name(std::string_view name);

// "stem (i).ext" ("archive.tar (1).gz", ".profile (1)").
std::string numbered_name(std::string_view name, int number);

// A name that is free in the folder and held for one download, so two downloads that start
// together never pick the same one. Released when the object goes away.
class ReservedName {
 public:
  ReservedName(ReservedName&& other) noexcept;
  ReservedName& operator=(ReservedName&&) = delete;
  ~ReservedName();
  const std::filesystem::path& path() const { return path_; }

  // The name itself, else "stem (1).ext" ... "stem (9999).ext"; nothing when all are taken.
  static std::optional<ReservedName> reserve(const std::filesystem::path& folder, const std::string& name);

 private:
  explicit ReservedName(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace wexachat::downloads
