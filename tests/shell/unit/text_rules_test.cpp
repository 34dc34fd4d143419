#include <gtest/gtest.h>

#include "unicode_space.h"
#include "utf8.h"

namespace {

TEST(TrimUnicodeSpace, RemovesEveryKindOfBlankAtBothEndsOnly) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  a b  ", "a b"},
      {"\u00a0a\u3000", "a"},
      {"\u2028\u2029\u202f\u205f\u1680\u0085a\u2000\u200a", "a"},
      {"\u200ba\u200b", "\u200ba\u200b"},  // zero-width space is not white space
      {"a\xe3\x80", "a\xe3\x80"},          // a cut-off sequence is kept as it is
      {"\xa0x", "\xa0x"},                  // a stray continuation byte is not a space
  };
  for (const auto& c : cases) EXPECT_EQ(wexachat::trim_unicode_space(c.in), c.out) << "[" << c.in << "]";
}

TEST(Utf8, ValidatesAndShortensAtCharacterBoundaries) {
  EXPECT_TRUE(wexachat::is_valid_utf8("窗口 ok"));
  EXPECT_FALSE(wexachat::is_valid_utf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(wexachat::is_valid_utf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(wexachat::is_valid_utf8("\xf4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(wexachat::is_valid_utf8("\xe7\xaa"));          // cut off
  EXPECT_EQ(wexachat::shorten_utf8("窗口设置", 4), "窗…");
  EXPECT_EQ(wexachat::shorten_utf8("abc", 3), "abc");
}

}  // namespace
