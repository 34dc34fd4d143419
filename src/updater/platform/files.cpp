/*
 * Thin POSIX wrappers that report failures as the system's error text, plus TemporaryFile.
 * TemporaryFile owns one descriptor and one path, and deletes the file when destroyed unless
 * move_to has renamed it.
 */
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace wexachat::platform {

std::string system_error_text(int error_number) {
  return std::generic_category().message(error_number);
}

// The unlink result is dropped, so a missing file is not an error.
void remove_file_quietly(const fs::path& path) { ::unlink(path.c_str()); }

std::optional<std::string> create_folders(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return ec.message();
  return std::nullopt;
}

bool is_private_folder(const fs::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return false;
  // lstat does not follow links, so a symbolic link to a folder is rejected; only the others-write
  // bit is tested, not group write.
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & S_IWOTH) == 0;
}

TemporaryFile::~TemporaryFile() { discard(); }

std::optional<std::string> TemporaryFile::create(const fs::path& path) {
  // Any earlier file held by this object is closed and deleted before the new one is opened.
  discard();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return system_error_text(errno);
  fd_ = fd;
  path_ = path;
  return std::nullopt;
}

std::optional<std::string> TemporaryFile::write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      // An interrupted write is retried; short writes advance data and shrink size until
      // everything is written.
      if (errno == EINTR) continue;
      return system_error_text(errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return std::nullopt;
}

void TemporaryFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TemporaryFile::discard() {
  close();
  if (!path_.empty()) remove_file_quietly(path_);
  path_.clear();
}

std::optional<std::string> TemporaryFile::move_to(const fs::path& target) {
  close();
  // After a failed rename path_ is kept, so the destructor still deletes the temporary file.
  if (::rename(path_.c_str(), target.c_str()) != 0) return system_error_text(errno);
  path_.clear();
  return std::nullopt;
}

}  // namespace wexachat::platform
