#pragma once
// The remembered size of the main window: the "window-size.txt" file in the per-user
// configuration folder, its format and the accepted range (physical pixels).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace wexachat {

struct WindowSize {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const WindowSize&) const = default;
};

inline constexpr uint32_t kMinStoredWidth = 900;
inline constexpr uint32_t kMaxStoredWidth = 7680;
inline constexpr uint32_t kMinStoredHeight = 620;
inline constexpr uint32_t kMaxStoredHeight = 4320;

bool window_size_in_range(uint64_t width, uint64_t height);

// Decimal unsigned 32-bit integer: digits with one optional leading "+", nothing else.
std::optional<uint32_t> parse_u32(std::string_view text);

// The file's content as read back: trimmed, split at commas, two numbers in range.
std::optional<WindowSize> parse_window_size(std::string_view text);

// "2360,1520".
std::string format_window_size(WindowSize size);

// Full path of the file below `config_dir` (the per-user configuration directory), or the
// error text when that directory is unknown.
struct WindowSizePath {
  std::string path;
  std::string error;
  bool ok() const { return error.empty(); }
};
WindowSizePath window_size_state_path(const char* config_dir);

// Writes the size when it is in range, creating the folder first. Failures are ignored.
void save_window_size(const std::string& path, uint64_t width, uint64_t height);

// Reads the file; nothing when it is missing, unreadable, not UTF-8, malformed or out of range.
std::optional<WindowSize> load_window_size(const std::string& path);

}  // namespace wexachat
