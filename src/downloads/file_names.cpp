/*
 * Makes a given file name safe and then unused in the Downloads folder. safe_file_name keeps only
 * the text after the last '/' or '\', replaces control and reserved punctuation with '_', then
 * trims and cuts it. ReservedName::reserve tries the name and its numbered variants under one
 * mutex and records the winner in a process-wide set that the destructor erases from, so
 * concurrent downloads in this process never pick the same name.
 */
#include "file_names.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <mutex>
#include <set>

#include "updater/platform/text.h"

namespace wexachat::downloads {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFallbackName = "下载的文件";
constexpr std::size_t kMaxCharacters = 180;
// 255-byte names on Linux file systems, less " (9999)" and ".wcdownload".
constexpr std::size_t kMaxBytes = 255 - 7 - 11;

bool is_replaced(char32_t cp) {
  return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F) || cp == '"' || cp == '*' || cp == ':' || cp == '<' ||
         cp == '>' || cp == '?' || cp == '|';
}

bool is_reserved_device(std::string_view name) {
  std::string base(name.substr(0, name.find('.')));
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  // Exactly one digit must follow COM or LPT: "COM0" matches, "COM10" does not.
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '0' && base[3] <= '9';
}

// At most `characters` scalar values and `bytes` bytes, cut between characters.
std::string truncate(std::string_view text, std::size_t characters, std::size_t bytes) {
  std::size_t pos = 0;
  for (std::size_t count = 0; pos < text.size() && count < characters; ++count) {
    std::size_t next = pos;
    platform::next_code_point(text, next);
    // Stops before a character that would cross the byte limit, so a multi-byte character is never
    // split. With 300 three-byte characters it stops at 79, which is 237 bytes.
    if (next > bytes) break;
    pos = next;
  }
  return std::string(text.substr(0, pos));
}

std::mutex g_reserved_mutex;
std::set<fs::path> g_reserved;

bool is_free(const fs::path& path) {
  struct stat info {};
  // stat follows links, so a dangling link, like any name whose stat fails, counts as free.
  return g_reserved.count(path) == 0 && ::stat(path.c_str(), &info) != 0;
}

}  // namespace

std::string safe_file_name(std::string_view name) {
  if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name = name.substr(slash + 1);
  std::string cleaned;
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t cp = platform::next_code_point(name, pos);
    platform::append_utf8(cleaned, is_replaced(cp) ? U'_' : cp);
  }
  std::string_view trimmed = platform::trim_space(cleaned);
  while (!trimmed.empty() && (trimmed.back() == '.' || trimmed.back() == ' ')) trimmed.remove_suffix(1);
  if (trimmed.empty()) return std::string(kFallbackName);
  if (is_reserved_device(trimmed)) {
    // Only the byte limit applies to the prefixed form.
    return truncate(std::string(kFallbackName) + "_" + std::string(trimmed), SIZE_MAX, kMaxBytes);
  }
  return truncate(trimmed, kMaxCharacters, kMaxBytes);
}

std::string numbered_name(std::string_view name, int number) {
  const auto dot = name.rfind('.');
  // A leading dot is not an extension, so ".profile" becomes ".profile (1)".
  const bool has_extension = dot != std::string_view::npos && dot != 0;
  const std::string_view stem = has_extension ? name.substr(0, dot) : name;
  const std::string_view extension = has_extension ? name.substr(dot) : std::string_view();
  return std::string(stem) + " (" + std::to_string(number) + ")" + std::string(extension);
}

// The moved-from object is left with an empty path, so its destructor skips the erase and the name
// is released only once.
ReservedName::ReservedName(ReservedName&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

ReservedName::~ReservedName() {
  if (path_.empty()) return;
  std::lock_guard lock(g_reserved_mutex);
  g_reserved.erase(path_);
}

std::optional<ReservedName> ReservedName::reserve(const fs::path& folder, const std::string& name) {
  std::lock_guard lock(g_reserved_mutex);
  for (int number = 0; number <= 9999; ++number) {
    const fs::path candidate = folder / (number == 0 ? name : numbered_name(name, number));
    if (is_free(candidate)) {
      g_reserved.insert(candidate);
      return ReservedName(candidate);
    }
  }
  return std::nullopt;
}

}  // namespace wexachat::downloads
