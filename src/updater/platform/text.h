#pragma once
// UTF-8 text helpers shared by the updater and the file downloads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wexachat::platform {

bool is_valid_utf8(std::string_view text);
// Invalid sequences become U+FFFD (paths shown to the page, names read from the disk).
std::string lossy_utf8(std::string_view bytes);
// Removes Unicode White_Space from both ends.
std::string_view trim_space(std::string_view text);
// Case-sensitive: only lower-case "http://" and "https://" count.
bool has_http_scheme(std::string_view text);
// Decodes one scalar value at `pos` and advances it; invalid bytes decode as U+FFFD (one byte).
char32_t next_code_point(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t cp);
bool is_unicode_space(char32_t cp);
// Optional "+" then decimal digits that fit 64 bits.
std::optional<std::uint64_t> parse_u64_header(std::string_view text);

}  // namespace wexachat::platform
