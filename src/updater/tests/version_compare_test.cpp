/*
 * Checks compare_versions against a table of version pairs and checks parse against two inputs.
 * The cases cover zero padding, numeric rather than textual order, the pre-release flag, ignored
 * build metadata, and the ways a single piece is refused.
 */
#include <gtest/gtest.h>

#include "updater/version_compare.h"

namespace wexachat::updater {
namespace {

struct CompareCase {
  const char* a;
  const char* b;
  VersionOrder expected;
};

class CompareVersions : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareVersions, Orders) {
  const auto& c = GetParam();
  EXPECT_EQ(compare_versions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// In this table, 2.0 equals 2.0.0 because missing pieces count as zero, and a bare trailing dash
// sets no pre-release. Two pre-releases are equal whatever their labels. The largest 64-bit value
// still parses, and one more overflows. A trailing or doubled dot, a space, a sign or a full-width
// digit makes the text unparseable.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareVersions,
    ::testing::Values(CompareCase{"2.0.4", "2.0.3", VersionOrder::Greater},
                      CompareCase{"2.0", "2.0.0", VersionOrder::Equal},
                      CompareCase{"2.0.3-beta", "2.0.3", VersionOrder::Less},
                      CompareCase{"2.0.3", "2.0.3-beta", VersionOrder::Greater},
                      CompareCase{"2.0.3-", "2.0.3", VersionOrder::Equal},
                      CompareCase{"2.0.3+5", "2.0.3", VersionOrder::Equal},
                      CompareCase{"2.0.3+build-1", "2.0.3", VersionOrder::Equal},
                      CompareCase{"2.0.3-beta.1", "2.0.3-beta.2", VersionOrder::Equal},
                      CompareCase{"2.10", "2.9", VersionOrder::Greater},
                      CompareCase{"2.9", "2.10", VersionOrder::Less},
                      CompareCase{"07.0", "7", VersionOrder::Equal},
                      CompareCase{" vV2.0.4 ", "2.0.4", VersionOrder::Equal},
                      CompareCase{"2.0.3.", "2.0.3", VersionOrder::Unparseable},
                      CompareCase{"2..3", "2.0.3", VersionOrder::Unparseable},
                      CompareCase{"", "2.0.3", VersionOrder::Unparseable},
                      CompareCase{"-beta", "2.0.3", VersionOrder::Unparseable},
                      CompareCase{"2.0.x", "2.0.3", VersionOrder::Unparseable},
                      CompareCase{"2.+1", "2.0.3", VersionOrder::Unparseable},
                      CompareCase{"2.0.3", "2.0. 3", VersionOrder::Unparseable},
                      CompareCase{"18446744073709551615", "1", VersionOrder::Greater},
                      CompareCase{"2.18446744073709551616", "2.0", VersionOrder::Unparseable},
                      CompareCase{"２.0", "2.0", VersionOrder::Unparseable}));

// The first '-' or '+' ends the numbers; a '+' that comes first starts build metadata, so the
// later '-' in meta-data marks no pre-release.
TEST(ParseVersion, KeepsNumbersAndPrereleaseFlag) {
  const auto version = parse(" v2.0.4-rc.1+7 ");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->numbers, (std::vector<std::uint64_t>{2, 0, 4}));
  EXPECT_TRUE(version->prerelease);
  const auto plus_first = parse("2.0+meta-data");
  ASSERT_TRUE(plus_first);
  EXPECT_FALSE(plus_first->prerelease);
}

}  // namespace
}  // namespace wexachat::updater
