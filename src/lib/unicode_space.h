#pragma once
// Trimming of Unicode white space (the White_Space property) from UTF-8 text.

#include <string_view>

namespace wexachat {

// Removes white space from both ends. Bytes that are not valid UTF-8 are never treated as space.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace wexachat
