/*
 * Tests cleanup_old_installers in $TMPDIR/WexaChatUpdate, with TMPDIR pointed at a fresh temporary
 * folder for each test. With 2.0.4 running, names of the form WexaChat-<version>-<kind> with a
 * known ending are removed when their version is not newer, including a pre-release of 2.0.4.
 * Newer, unparseable, versionless, oddly ended and foreign names stay.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "updater/update_commands.h"

namespace wexachat {
namespace {

namespace fs = std::filesystem;
using testing::list_names;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

class Cleanup : public ::testing::Test {
 protected:
  TempDir tmp;
  // Members are built in declaration order, so tmp exists before its path is placed in TMPDIR.
  ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
  fs::path folder = tmp.path() / "WexaChatUpdate";
};

TEST_F(Cleanup, RemovesRunningAndOlderVersionsAndKeepsNewerOnes) {
  write_file(folder / "WexaChat-2.0.3-macos-app.tar.gz", "old package");
  write_file(folder / "WexaChat-2.0.4-macos-app" / "WexaChat.app" / "Contents" / "Info.plist", "extracted");
  write_file(folder / "WexaChat-2.0.5-macos-app.download", "newer partial");
  write_file(folder / "WexaChat-x-macos-dmg.dmg", "unparseable");
  write_file(folder / "WexaChat-1.9-setup.exe", "older setup");
  write_file(folder / "WexaChat-2.0.4-setup.download", "same version partial");
  write_file(folder / "WexaChat-2.0.4-beta-macos-dmg.download", "pre-release of the running version");
  // A bare one-part version still counts and is removed, unlike the empty version on the next
  // line.
  write_file(folder / "WexaChat-1-macos-app", "bare version");
  write_file(folder / "WexaChat--macos-app", "no version");
  write_file(folder / "WexaChat-1.0-macos-app.zip", "unknown ending");
  write_file(folder / "notes-1.0-macos-app.tar.gz", "other prefix");
  // This link, named like an old extracted folder, points at the temporary root, which holds this
  // very folder.
  fs::create_symlink(tmp.path(), folder / "WexaChat-1.0.0-macos-app");

  cleanup_old_installers("2.0.4");

  EXPECT_EQ(list_names(folder), (std::vector<std::string>{"WexaChat--macos-app", "WexaChat-1.0-macos-app.zip",
                                                          "WexaChat-2.0.5-macos-app.download",
                                                          "WexaChat-x-macos-dmg.dmg", "notes-1.0-macos-app.tar.gz"}));
  // A link is removed as a link; what it points to stays.
  EXPECT_TRUE(fs::exists(tmp.path() / "WexaChatUpdate"));
}

TEST_F(Cleanup, MissingOrForeignFolderIsLeftAlone) {
  cleanup_old_installers("2.0.4");
  // A missing folder is not created by cleanup.
  EXPECT_FALSE(fs::exists(folder));

  write_file(folder / "WexaChat-2.0.3-macos-app.tar.gz", "old package");
  // Once others may write to the folder, its contents are left untouched.
  fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
  cleanup_old_installers("2.0.4");
  EXPECT_EQ(list_names(folder), std::vector<std::string>{"WexaChat-2.0.3-macos-app.tar.gz"});
}

}  // namespace
}  // namespace wexachat
