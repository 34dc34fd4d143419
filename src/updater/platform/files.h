#pragma once
// File operations with the system's own error texts, and a temporary file that removes itself
// unless it was moved into place.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace wexachat::platform {

namespace fs = std::filesystem;

std::string system_error_text(int error_number);
// Deletes a file (not a folder); errors are ignored.
void remove_file_quietly(const fs::path& path);
// Creates all missing folders (0777 before the umask); the system's text on failure.
std::optional<std::string> create_folders(const fs::path& folder);
// Whether the path is a folder of the current user that nobody else can write into.
bool is_private_folder(const fs::path& folder);

class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  // Write, create, truncate; 0666 before the umask. The system's text on failure.
  std::optional<std::string> create(const fs::path& path);
  // The system's text on failure.
  std::optional<std::string> write_all(const char* data, std::size_t size);
  void close();
  // Closes and deletes the file (errors ignored).
  void discard();
  // Renames the file to `target`; after success the file is no longer removed by this object.
  std::optional<std::string> move_to(const fs::path& target);
  bool is_open() const { return fd_ >= 0; }
  bool exists() const { return !path_.empty(); }

 private:
  fs::path path_;
  int fd_ = -1;
};

}  // namespace wexachat::platform
