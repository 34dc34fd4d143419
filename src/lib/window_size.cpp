/*
 * Parses, formats, loads and saves the remembered window size as text of the form width,height,
 * rejecting values outside the stored range. Loading reads a capped amount, checks UTF-8, then
 * trims and parses; saving checks the range, creates the folder and overwrites the file.
 */
#include "window_size.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app_info.h"
#include "unicode_space.h"
#include "utf8.h"

namespace wexachat {

bool window_size_in_range(uint64_t width, uint64_t height) {
  return width >= kMinStoredWidth && width <= kMaxStoredWidth && height >= kMinStoredHeight &&
         height <= kMaxStoredHeight;
}

std::optional<uint32_t> parse_u32(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so a long run of digits stops before the 64-bit value can
    // overflow; e.g. 4294967296 is refused.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::optional<WindowSize> parse_window_size(std::string_view text) {
  text = trim_unicode_space(text);
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(comma + 1);
  const auto width = parse_u32(text.substr(0, comma));
  // Only the text up to a second comma is the height, so 1280,800,x parses as 1280 by 800; spaces
  // around the comma make parse_u32 fail.
  const auto height = parse_u32(rest.substr(0, rest.find(',')));
  if (!width || !height || !window_size_in_range(*width, *height)) return std::nullopt;
  return WindowSize{*width, *height};
}

std::string format_window_size(WindowSize size) {
  return std::to_string(size.width) + "," + std::to_string(size.height);
}

WindowSizePath window_size_state_path(const char* config_dir) {
  if (config_dir == nullptr || *config_dir == '\0') {
    return {{}, "读取窗口设置目录失败：no per-user configuration directory"};
  }
  const auto path = std::filesystem::path(config_dir) / std::string(kAppId) / "window-size.txt";
  return {path.string(), {}};
}

void save_window_size(const std::string& path, uint64_t width, uint64_t height) {
  if (!window_size_in_range(width, height)) return;
  std::error_code ec;
  // A failure to create the folder is ignored; the open below then fails and nothing is written.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << format_window_size({static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
}

std::optional<WindowSize> load_window_size(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The file holds nine or so characters; a file of megabytes is not ours to read.
  constexpr size_t kLimit = 1 << 20;
  std::string text;
  char chunk[4096];
  // read fails on a short last chunk yet still sets gcount, so the gcount test keeps that tail.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kLimit) return std::nullopt;
  }
  if (in.bad() || !is_valid_utf8(text)) return std::nullopt;
  return parse_window_size(text);
}

}  // namespace wexachat
