/*
 * Tests window-size handling: parsing "width,height" text, deriving the state file path from a
 * config directory, and saving and loading that file. A parameterized table covers the parse
 * rules, and a fixture covers the file round trip. The fixture gives each test a fresh temporary
 * directory and points at a file inside a "nested" folder that does not exist yet, so each save
 * must create that folder itself.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "window_size.h"

namespace fs = std::filesystem;
using wexachat::WindowSize;

namespace {

// An expected value of std::nullopt means the text must be rejected.
struct ParseCase {
  const char* text;
  std::optional<WindowSize> expected;
};

class ParseWindowSize : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWindowSize, FollowsTheFileRules) {
  EXPECT_EQ(wexachat::parse_window_size(GetParam().text), GetParam().expected) << "text: [" << GetParam().text << "]";
}

// Blanks around the whole text, Unicode ones included, are trimmed, but a blank beside the comma
// is rejected. Anything after the second number and a further comma is ignored. One leading plus
// and leading zeros are allowed. The edge cases show width must be 900..7680 and height 620..4320,
// for example 899 and 4321 fail while 900 and 4320 pass. Values past the unsigned 32-bit range
// fail rather than wrap.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseWindowSize,
    ::testing::Values(ParseCase{"1400,900", WindowSize{1400, 900}},
                      ParseCase{"  1400,900\n", WindowSize{1400, 900}},
                      ParseCase{"\t1400,900\r\n", WindowSize{1400, 900}},
                      ParseCase{"\u3000\u00a01400,900\u2029", WindowSize{1400, 900}},  // Unicode blanks
                      ParseCase{"1400, 900", std::nullopt},
                      ParseCase{"1400 ,900", std::nullopt},
                      ParseCase{"1400,900,7", WindowSize{1400, 900}},
                      ParseCase{"1400,900,x", WindowSize{1400, 900}},
                      ParseCase{"1400", std::nullopt},
                      ParseCase{"1400,", std::nullopt},
                      ParseCase{",900", std::nullopt},
                      ParseCase{"", std::nullopt},
                      ParseCase{"+1400,+900", WindowSize{1400, 900}},
                      ParseCase{"++1400,900", std::nullopt},
                      ParseCase{"+,900", std::nullopt},
                      ParseCase{"-1400,900", std::nullopt},
                      ParseCase{"1400,-900", std::nullopt},
                      ParseCase{"-0,900", std::nullopt},
                      ParseCase{"01400,0900", WindowSize{1400, 900}},
                      ParseCase{"1400.0,900", std::nullopt},
                      ParseCase{"0x578,900", std::nullopt},
                      ParseCase{"899,900", std::nullopt},
                      ParseCase{"900,620", WindowSize{900, 620}},
                      ParseCase{"7680,4320", WindowSize{7680, 4320}},
                      ParseCase{"7681,900", std::nullopt},
                      ParseCase{"1400,619", std::nullopt},
                      ParseCase{"1400,4321", std::nullopt},
                      ParseCase{"4294967296,900", std::nullopt},
                      ParseCase{"99999999999999999999999,900", std::nullopt},
                      ParseCase{"１４００,900", std::nullopt}));  // full-width digits are not digits

// parse_u32 is stricter than the table above: it trims no blanks and rejects a sign with no
// digits, while 4294967295 is still accepted.
TEST(ParseU32, AcceptsTheWholeUnsignedRangeOnly) {
  EXPECT_EQ(wexachat::parse_u32("4294967295"), 4294967295u);
  EXPECT_EQ(wexachat::parse_u32("+0"), 0u);
  EXPECT_EQ(wexachat::parse_u32("4294967296"), std::nullopt);
  EXPECT_EQ(wexachat::parse_u32("+"), std::nullopt);
  EXPECT_EQ(wexachat::parse_u32(" 1"), std::nullopt);
}

// With no config directory (nullptr), the result carries an error instead of a path; rfind(..., 0)
// == 0 checks that the message begins with the given prefix.
TEST(WindowSizePath, LivesInTheAppFolderOfTheConfigDirectory) {
  const auto path = wexachat::window_size_state_path("/home/u/.config");
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(path.path, "/home/u/.config/" WEXACHAT_APP_ID "/window-size.txt");
  const auto missing = wexachat::window_size_state_path(nullptr);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.error.rfind("读取窗口设置目录失败：", 0), 0u);
}

class WindowSizeFile : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX of the writable array in place and creates that directory.
  void SetUp() override {
    char pattern[] = "/tmp/wexachat-size-XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = (dir_ / "nested" / "window-size.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Reads the file back byte for byte; a missing file reads as an empty string.
  std::string read_back() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write_raw(const std::string& text) const {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << text;
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(WindowSizeFile, SaveCreatesTheFolderAndWritesNineCharacters) {
  wexachat::save_window_size(path_, 2360, 1520);
  EXPECT_EQ(read_back(), "2360,1520");
  // The shorter text must fully replace the longer one, with no trailing bytes left from
  // "2360,1520".
  wexachat::save_window_size(path_, 1400, 900);  // replaced whole
  EXPECT_EQ(read_back(), "1400,900");
  EXPECT_EQ(wexachat::load_window_size(path_), (WindowSize{1400, 900}));
}

TEST_F(WindowSizeFile, OutOfRangeSizesAreNeverWritten) {
  wexachat::save_window_size(path_, 1400, 900);
  wexachat::save_window_size(path_, 899, 900);
  wexachat::save_window_size(path_, 1400, 4321);
  // 1ull << 40 lies beyond 32 bits, so the range check must not truncate the value before
  // comparing.
  wexachat::save_window_size(path_, 1ull << 40, 900);
  EXPECT_EQ(read_back(), "1400,900");
}

TEST_F(WindowSizeFile, WriteFailureIsIgnoredAndLaterWritesStillWork) {
  // A plain file where the folder should be makes every write fail, even for root.
  const auto folder = fs::path(path_).parent_path();
  // Creates a plain file at the folder's path so that creating the folder fails.
  std::ofstream(folder.string()) << "in the way";
  wexachat::save_window_size(path_, 1400, 900);
  EXPECT_FALSE(fs::exists(path_));
  fs::remove(folder);
  wexachat::save_window_size(path_, 1400, 900);
  EXPECT_EQ(read_back(), "1400,900");
}

TEST_F(WindowSizeFile, LoadIgnoresMissingMalformedAndHostileFiles) {
  EXPECT_EQ(wexachat::load_window_size(path_), std::nullopt);
  write_raw("1400,900\xff");
  EXPECT_EQ(wexachat::load_window_size(path_), std::nullopt) << "not UTF-8";
  // The length-taking constructor keeps the embedded NUL byte, which must make the text invalid.
  write_raw(std::string("1400\0,900", 9));
  EXPECT_EQ(wexachat::load_window_size(path_), std::nullopt);
  // 3 << 20 is 3 MiB of spaces; trimmed, the text would be valid, so rejection shows load limits
  // the file size.
  write_raw("1400,900" + std::string(3 << 20, ' '));
  EXPECT_EQ(wexachat::load_window_size(path_), std::nullopt) << "megabytes of text";
  write_raw(" 1400,900 \n");
  EXPECT_EQ(wexachat::load_window_size(path_), (WindowSize{1400, 900}));
  // A path naming a directory loads as no size, not as an error.
  EXPECT_EQ(wexachat::load_window_size(dir_.string()), std::nullopt) << "a directory";
}

}  // namespace
