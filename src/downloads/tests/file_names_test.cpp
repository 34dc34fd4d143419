/*
 * Checks file name handling on its own: a table of given and expected safe names, length cuts in
 * ASCII and three-byte characters, the numbered form, and how ReservedName skips names that exist
 * on disk or are held by a live reservation.
 */
#include <gtest/gtest.h>

#include <thread>

#include "downloads/file_names.h"
#include "test_support.h"

namespace wexachat::downloads {
namespace {

namespace fs = std::filesystem;

struct NameCase {
  std::string given;
  std::string expected;
};

class SafeFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeFileName, MakesNamesSafeForTheDownloadsFolder) {
  EXPECT_EQ(safe_file_name(GetParam().given), GetParam().expected) << GetParam().given;
}

// Notable rows: "COM10" and "CONSOLE" are not device names, and "dir/" leaves an empty last
// component that gets the fallback. U+0085 lies in the replaced C1 range, so it becomes '_' before
// trimming. The ideographic and no-break spaces around "名单.xlsx" are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeFileName,
    ::testing::Values(NameCase{"a/b\\c.txt", "c.txt"}, NameCase{"  report?.pdf. . ", "report_.pdf"},
                      NameCase{"con.txt", "下载的文件_con.txt"}, NameCase{"LPT1", "下载的文件_LPT1"},
                      NameCase{"nul", "下载的文件_nul"}, NameCase{"Com0.tar.gz", "下载的文件_Com0.tar.gz"},
                      NameCase{"COM10.txt", "COM10.txt"}, NameCase{"CONSOLE.txt", "CONSOLE.txt"},
                      NameCase{"", "下载的文件"}, NameCase{"...", "下载的文件"}, NameCase{"..", "下载的文件"},
                      NameCase{" . . ", "下载的文件"}, NameCase{"../../x", "x"}, NameCase{"../..", "下载的文件"},
                      NameCase{"/etc/passwd", "passwd"}, NameCase{"C:\\Windows\\evil.exe", "evil.exe"},
                      NameCase{"dir/", "下载的文件"}, NameCase{std::string("a\0b.txt", 7), "a_b.txt"},
                      NameCase{"tab\there\x7f.txt", "tab_here_.txt"}, NameCase{"a\u009fb", "a_b"},
                      NameCase{"<x>:\"y\"|*.txt", "_x___y___.txt"}, NameCase{"\u3000 名单.xlsx\u00a0", "名单.xlsx"}, NameCase{"x.txt\u0085", "x.txt_"},
                      NameCase{".profile", ".profile"}, NameCase{"trailing.", "trailing"}));

TEST(SafeFileNameLimits, LongNamesAreCut) {
  // 300 ASCII bytes stop at the 180-character limit, well under the 237-byte one.
  EXPECT_EQ(safe_file_name(std::string(300, 'a')), std::string(180, 'a'));
  // 180 three-byte characters would not fit a 255-byte name with the temporary suffix.
  std::string chinese;
  for (int i = 0; i < 300; ++i) chinese += "文";
  const std::string cut = safe_file_name(chinese);
  EXPECT_EQ(cut.size() % 3, 0u);
  EXPECT_LE(cut.size() + std::string(" (9999).wcdownload").size(), 255u);
  // The 237-byte limit keeps 79 characters, exactly 237 bytes.
  EXPECT_GE(cut.size(), 200u);
}

TEST(NumberedName, InsertsTheNumberBeforeTheLastExtension) {
  EXPECT_EQ(numbered_name("report.pdf", 1), "report (1).pdf");
  EXPECT_EQ(numbered_name("archive.tar.gz", 1), "archive.tar (1).gz");
  EXPECT_EQ(numbered_name(".profile", 1), ".profile (1)");
  EXPECT_EQ(numbered_name("README", 12), "README (12)");
}

TEST(ReservedName, SkipsTakenAndHeldNames) {
  testing::TempDir dir;
  testing::write_file(dir.path() / "report.pdf", "x");
  testing::write_file(dir.path() / "report (1).pdf", "x");
  testing::write_file(dir.path() / ".profile", "x");
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling.txt");

  auto first = ReservedName::reserve(dir.path(), "report.pdf");
  ASSERT_TRUE(first);
  // report.pdf and "report (1).pdf" are on disk, so numbering reaches 2.
  EXPECT_EQ(first->path(), dir.path() / "report (2).pdf");
  {
    auto held = ReservedName::reserve(dir.path(), "report.pdf");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->path(), dir.path() / "report (3).pdf");
  }
  // The held reservation ended with its scope, so 3 is free again; this result is itself released
  // at the end of the statement.
  EXPECT_EQ(ReservedName::reserve(dir.path(), "report.pdf")->path(), dir.path() / "report (3).pdf");
  EXPECT_EQ(ReservedName::reserve(dir.path(), ".profile")->path(), dir.path() / ".profile (1)");
  // Nothing named archive.tar.gz exists, so the name is used as given.
  EXPECT_EQ(ReservedName::reserve(dir.path(), "archive.tar.gz")->path(), dir.path() / "archive.tar.gz");
  // A link to nothing counts as free, as any name whose details cannot be read.
  EXPECT_EQ(ReservedName::reserve(dir.path(), "dangling.txt")->path(), dir.path() / "dangling.txt");
}

}  // namespace
}  // namespace wexachat::downloads
