/*
 * Unit tests for the package helpers: detect picks a package kind from a file name or the url and
 * refuses Windows installers, safe_version makes version text fit for a file name, hex and
 * normalise_digest handle digest text, looks_like_installer checks a file's size and magic bytes,
 * and the finished and partial name forms are fixed.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "updater/package_kind.h"
#include "updater/sha256.h"

namespace wexachat::updater {
namespace {

using testing::TempDir;
using testing::write_file;

struct DetectCase {
  std::optional<std::string> file_name;
  std::string url;
  // The url is considered only when file_name is unset or blank.
  std::optional<PackageKind> expected;  // nullopt: refused as a Windows package
};

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, ChoosesKindFromNameOrAddress) {
  const auto& c = GetParam();
  const auto kind = detect(c.file_name, c.url);
  if (c.expected) {
    ASSERT_TRUE(kind) << kind.error();
    EXPECT_EQ(*kind, *c.expected);
  } else {
    ASSERT_FALSE(kind);
    EXPECT_EQ(kind.error(), "这个安装包不适用于当前系统");
  }
}

// A non-blank file name wins over the url, and case does not matter. For urls, the query and
// fragment are ignored. A bare "exe" is not an extension, and a url with no known extension gives
// MacosApp.
INSTANTIATE_TEST_SUITE_P(
    Table, Detect,
    ::testing::Values(
        DetectCase{"WexaChat.DMG", "https://x/pkg.zip", PackageKind::MacosDmg},
        DetectCase{std::nullopt, "https://x/WexaChat.exe?sig=1", std::nullopt},
        DetectCase{std::nullopt, "https://x/WexaChat.exe#part", std::nullopt},
        DetectCase{std::nullopt, "https://x/a.tar.gz", PackageKind::MacosApp},
        DetectCase{std::nullopt, "https://x/a.TGZ", PackageKind::MacosApp},
        DetectCase{std::nullopt, "https://x/a.dmg?x=.exe", PackageKind::MacosDmg},
        DetectCase{"  ", "https://x/a.dmg", PackageKind::MacosDmg},
        DetectCase{" setup.EXE ", "https://x/a.dmg", std::nullopt},
        DetectCase{"a.dmg", "https://x/setup.exe", PackageKind::MacosDmg},
        DetectCase{"exe", "https://x/setup.exe", PackageKind::MacosApp},
        DetectCase{std::nullopt, "https://x/download", PackageKind::MacosApp}));

// Letters, digits, '.', '-' and '_' stay; each other character becomes a single '_'. Each of the
// two multi-byte UTF-8 characters gives one underscore, and an embedded NUL is replaced too.
TEST(SafeVersion, ReplacesEveryOtherCharacterOnce) {
  EXPECT_EQ(safe_version("2.0.4 beta/1"), "2.0.4_beta_1");
  EXPECT_EQ(safe_version("../../etc"), ".._.._etc");
  EXPECT_EQ(safe_version("版本2"), "__2");
  EXPECT_EQ(safe_version(std::string("a\0b", 3)), "a_b");
  EXPECT_EQ(safe_version(""), "");
  EXPECT_EQ(safe_version("v2.0-RC_1"), "v2.0-RC_1");
}

// The second check uses the standard SHA-256 test vector for "abc".
TEST(Hex, LowerCaseTwoDigitsPerByte) {
  EXPECT_EQ(hex(std::string("\x00\x0f\xab\xff", 4)), "000fabff");
  Sha256 sha;
  sha.update("abc", 3);
  EXPECT_EQ(hex(sha.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Surrounding whitespace is trimmed and letters are lower-cased; anything but exactly 64 hex
// digits gives nullopt.
TEST(NormaliseDigest, AcceptsOnlySixtyFourHexDigits) {
  const std::string digest(64, 'A');
  EXPECT_EQ(normalise_digest("  " + digest + "\n"), std::string(64, 'a'));
  EXPECT_EQ(normalise_digest(std::string(63, 'a')), std::nullopt);
  EXPECT_EQ(normalise_digest(std::string(63, 'a') + "g"), std::nullopt);
  EXPECT_EQ(normalise_digest(std::string(65, 'a')), std::nullopt);
}

// `size` bytes of 'x' that begin with `head`.
std::string sized(std::size_t size, std::string_view head) {
  std::string bytes(size, 'x');
  bytes.replace(0, head.size(), head);
  return bytes;
}

TEST(LooksLikeInstaller, NeedsOneMebibyteAndTheKindsSignature) {
  TempDir dir;
  const auto mib = kMinimumPackageSize;
  std::string dmg(mib + 100, 'x');
  // The "koly" marker must start exactly 512 bytes before the end; moving it one byte later
  // (dmg_misplaced) fails the check.
  dmg.replace(dmg.size() - 512, 4, "koly");
  std::string dmg_misplaced(mib + 100, 'x');
  dmg_misplaced.replace(dmg_misplaced.size() - 511, 4, "koly");
  struct Case {
    std::string name;
    std::string bytes;
    PackageKind kind;
    bool expected;
  } cases[] = {
      {"gzip", sized(mib, "\x1f\x8b"), PackageKind::MacosApp, true},
      {"gzip-small", sized(mib - 1, "\x1f\x8b"), PackageKind::MacosApp, false},
      {"not-gzip", sized(mib, "PK"), PackageKind::MacosApp, false},
      {"exe", sized(mib, "MZ"), PackageKind::Setup, true},
      {"exe-as-app", sized(mib, "MZ"), PackageKind::MacosApp, false},
      {"dmg", dmg, PackageKind::MacosDmg, true},
      {"dmg-misplaced", dmg_misplaced, PackageKind::MacosDmg, false},
  };
  for (const auto& c : cases) {
    write_file(dir.path() / c.name, c.bytes);
    EXPECT_EQ(looks_like_installer(dir.path() / c.name, c.kind), c.expected) << c.name;
  }
  std::filesystem::create_directory(dir.path() / "folder");
  // A directory or a missing path gives false rather than throwing.
  EXPECT_FALSE(looks_like_installer(dir.path() / "folder", PackageKind::MacosApp));
  EXPECT_FALSE(looks_like_installer(dir.path() / "missing", PackageKind::MacosApp));
}

TEST(PackageNames, FinishedAndPartialForms) {
  EXPECT_EQ(package_file_name("2.0.4", PackageKind::MacosApp), "WexaChat-2.0.4-macos-app.tar.gz");
  // The partial name keeps the version and kind but uses the .download extension.
  EXPECT_EQ(partial_file_name("2.0.4", PackageKind::MacosApp), "WexaChat-2.0.4-macos-app.download");
  EXPECT_EQ(package_file_name("2.0.4", PackageKind::MacosDmg), "WexaChat-2.0.4-macos-dmg.dmg");
  EXPECT_EQ(package_file_name("2.0.4", PackageKind::Setup), "WexaChat-2.0.4-setup.exe");
}

}  // namespace
}  // namespace wexachat::updater
