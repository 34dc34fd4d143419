#pragma once
// Small UTF-8 helpers for text that crosses the process boundary.

#include <string>
#include <string_view>

namespace wexachat {

bool is_valid_utf8(std::string_view text);

// At most `max_bytes` bytes of `text`, cut at a character boundary, with "…" when cut.
std::string shorten_utf8(std::string_view text, size_t max_bytes);

}  // namespace wexachat
