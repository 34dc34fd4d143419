/*
 * Validates, decodes, re-encodes and trims UTF-8 held in string views, and parses an unsigned
 * decimal header value. sequence_length decides what counts as well-formed. is_valid_utf8,
 * next_code_point and trim_space all ask it how many bytes the sequence at a position spans.
 * next_code_point then decodes those bytes, or yields U+FFFD and steps one byte when the answer is
 * 0. lossy_utf8 combines these with append_utf8 to rebuild damaged input, and no state is shared
 * between calls.
 */
#include "text.h"

#include <limits>

namespace wexachat::platform {

namespace {

// Length of the sequence that starts at text[pos], or 0 when it is not valid UTF-8.
std::size_t sequence_length(std::string_view text, std::size_t pos) {
  // Callers must keep pos below text.size(); each caller here checks that first.
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  char32_t min = 0;
  // min is the smallest code point that needs this many bytes, so overlong forms fail the range
  // check below: C0 80 decodes to 0, which is below 0x80, so the answer is 0.
  if ((b0 & 0xE0) == 0xC0) len = 2, min = 0x80;
  else if ((b0 & 0xF0) == 0xE0) len = 3, min = 0x800;
  else if ((b0 & 0xF8) == 0xF0) len = 4, min = 0x10000;
  else return 0;
  // A sequence cut off by the end of text is rejected before any byte past the end is read.
  if (pos + len > text.size()) return 0;
  // 0x7F >> len keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. E2 82 AC builds 0x2, then 0x82, then 0x20AC.
  char32_t cp = b0 & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Besides overlong forms, this rejects values past U+10FFFF and UTF-16 surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = sequence_length(text, pos);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const std::size_t len = sequence_length(text, pos);
  // Skipping one byte lets decoding resume at the next byte: E2 82 41 yields U+FFFD, U+FFFD, then
  // 'A'.
  if (len == 0) {
    ++pos;
    return 0xFFFD;
  }
  const auto b0 = static_cast<unsigned char>(text[pos]);
  // A single byte is taken whole, because the 0x7F >> 1 mask would drop bit 6.
  char32_t cp = len == 1 ? b0 : (b0 & (0x7F >> len));
  for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  pos += len;
  return cp;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string lossy_utf8(std::string_view bytes) {
  // Valid input is copied unchanged. Otherwise each bad byte grows to the three bytes of U+FFFD,
  // so the reserve is only a starting size.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t pos = 0; pos < bytes.size();) append_utf8(out, next_code_point(bytes, pos));
  return out;
}

bool is_unicode_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

std::string_view trim_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    // Invalid bytes end trimming at the front, just like any character that is not a space.
    const std::size_t len = sequence_length(text, start);
    if (len == 0 || !is_unicode_space(next_code_point(text, next))) break;
    start = next;
  }
  std::size_t end = text.size();
  while (end > start) {
    // Step back to the first byte of the last sequence.
    std::size_t begin = end - 1;
    while (begin > start && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
    // The bytes from begin must form exactly one valid sequence ending at end, so a stray
    // continuation byte or an incomplete tail stops trimming. A trailing E3 80 80 (U+3000) passes
    // and is cut.
    if (sequence_length(text, begin) != end - begin) break;
    std::size_t pos = begin;
    if (!is_unicode_space(next_code_point(text, pos))) break;
    end = begin;
  }
  // The result points into the caller's buffer and can only be used while that buffer lives.
  return text.substr(start, end - start);
}

bool has_http_scheme(std::string_view text) {
  return text.starts_with("https://") || text.starts_with("http://");
}

std::optional<std::uint64_t> parse_u64_header(std::string_view text) {
  // An empty string or a lone "+" gives nothing, and spaces or a minus sign fail the digit check.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  constexpr auto max = std::numeric_limits<std::uint64_t>::max();
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // value * 10 + digit fits only when value <= (max - digit) / 10. For 18446744073709551616 the
    // last step has value 1844674407370955161 against a limit of 1844674407370955160 and fails. A
    // final 5 has a limit of 1844674407370955161 and passes.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace wexachat::platform
