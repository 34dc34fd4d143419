/*
 * Maps package kinds to file-name parts and magic-byte checks, and picks a kind from a file name
 * or download address. detect chooses the kind, safe_version cleans the version text, and
 * package_file_name and partial_file_name join the two into names. looks_like_installer checks a
 * finished file's size and its leading or trailing signature bytes through read_exactly.
 */
#include "package_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "platform/text.h"

namespace wexachat::updater {

namespace {

// Keeps calling pread until all size bytes have arrived from offset, since one call may return
// fewer; an error or end of file before that gives false.
bool read_exactly(int fd, off_t offset, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string_view slug(PackageKind kind) {
  switch (kind) {
    case PackageKind::Setup: return "setup";
    case PackageKind::MacosApp: return "macos-app";
    case PackageKind::MacosDmg: return "macos-dmg";
  }
  // Reached only for a value outside the three enumerators; it falls back to the app archive.
  return "macos-app";
}

std::string_view extension(PackageKind kind) {
  switch (kind) {
    case PackageKind::Setup: return ".exe";
    case PackageKind::MacosApp: return ".tar.gz";
    case PackageKind::MacosDmg: return ".dmg";
  }
  return ".tar.gz";
}

platform::Result<PackageKind> detect(const std::optional<std::string>& file_name, std::string_view url) {
  if (const auto cut = url.find_first_of("?#"); cut != std::string_view::npos) url = url.substr(0, cut);
  std::string_view chosen = url;
  if (file_name) {
    const auto trimmed = platform::trim_space(*file_name);
    // A name that is blank after trimming is ignored, and the address decides instead.
    if (!trimmed.empty()) chosen = trimmed;
  }
  std::string name(chosen);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Names shorter than four characters, and names without a known ending, default to the app
  // archive.
  if (name.size() < 4) return PackageKind::MacosApp;
  if (name.ends_with(".dmg")) return PackageKind::MacosDmg;
  if (name.ends_with(".tar.gz") || name.ends_with(".tgz")) return PackageKind::MacosApp;
  if (name.ends_with(".exe")) return platform::Result<PackageKind>::failure("这个安装包不适用于当前系统");
  return PackageKind::MacosApp;
}

std::string safe_version(std::string_view version) {
  std::string out;
  out.reserve(version.size());
  for (std::size_t pos = 0; pos < version.size();) {
    const char32_t cp = platform::next_code_point(version, pos);
    const bool keep = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
                      cp == '.' || cp == '-' || cp == '_';
    // Example: "1.2 beta" becomes "1.2_beta".
    out += keep ? static_cast<char>(cp) : '_';
  }
  return out;
}

bool looks_like_installer(const std::filesystem::path& path, PackageKind kind) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The 1 MiB floor also keeps the disk-image read below at a non-negative offset.
  if (static_cast<std::uintmax_t>(info.st_size) < kMinimumPackageSize) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char magic[4] = {};
  bool ok = false;
  switch (kind) {
    case PackageKind::Setup:
      ok = read_exactly(fd, 0, magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
      break;
    case PackageKind::MacosApp:
      ok = read_exactly(fd, 0, magic, 2) && static_cast<unsigned char>(magic[0]) == 0x1F &&
           static_cast<unsigned char>(magic[1]) == 0x8B;
      break;
    case PackageKind::MacosDmg:
      // The disk-image test reads the four bytes that start 512 bytes before the end of the file.
      ok = read_exactly(fd, info.st_size - 512, magic, 4) && std::string_view(magic, 4) == "koly";
      break;
  }
  ::close(fd);
  return ok;
}

std::string package_file_name(std::string_view safe_version_text, PackageKind kind) {
  // Example: "1.2_beta" with MacosDmg gives "WexaChat-1.2_beta-macos-dmg.dmg", and its partial
  // form is "WexaChat-1.2_beta-macos-dmg.download".
  return "WexaChat-" + std::string(safe_version_text) + "-" + std::string(slug(kind)) + std::string(extension(kind));
}

std::string partial_file_name(std::string_view safe_version_text, PackageKind kind) {
  return "WexaChat-" + std::string(safe_version_text) + "-" + std::string(slug(kind)) + ".download";
}

}  // namespace wexachat::updater
