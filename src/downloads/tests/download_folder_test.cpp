/*
 * Checks the precedence of downloads_folder in one sequence, with HOME pointing into a temporary
 * folder and both XDG variables unset at the start; each braced block narrows one environment
 * change to its scope.
 */
#include <gtest/gtest.h>

#include "downloads/download_folder.h"
#include "test_support.h"

namespace wexachat::downloads {
namespace {

using testing::ScopedEnv;

TEST(DownloadsFolder, ChosenFromEnvironmentUserDirsOrHome) {
  testing::TempDir tmp;
  const auto home = tmp.path() / "home";
  ScopedEnv set_home("HOME", home.string());
  ScopedEnv no_config("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv no_explicit("XDG_DOWNLOAD_DIR", std::nullopt);

  EXPECT_EQ(downloads_folder(), home / "Downloads");
  testing::write_file(home / ".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n");
  EXPECT_EQ(downloads_folder(), home / "下载");
  testing::write_file(tmp.path() / "config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"/srv/incoming\"\n");
  {
    ScopedEnv config("XDG_CONFIG_HOME", (tmp.path() / "config").string());
    EXPECT_EQ(downloads_folder(), std::filesystem::path("/srv/incoming"));
  }
  testing::write_file(home / ".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n");
  // "$HOME/" with nothing after it counts as switched off and falls back to home/Downloads, not to
  // home itself.
  EXPECT_EQ(downloads_folder(), home / "Downloads");
  {
    ScopedEnv explicit_folder("XDG_DOWNLOAD_DIR", "/data/dl");
    EXPECT_EQ(downloads_folder(), std::filesystem::path("/data/dl"));
  }
  {
    ScopedEnv relative("XDG_DOWNLOAD_DIR", "dl");
    EXPECT_EQ(downloads_folder(), home / "Downloads");
  }
  {
    ScopedEnv unset_home("HOME", std::nullopt);
    EXPECT_EQ(downloads_folder(), std::nullopt);
  }
  {
    // A relative HOME is refused outright, since nothing else answers.
    ScopedEnv relative_home("HOME", "home");
    EXPECT_EQ(downloads_folder(), std::nullopt);
  }
}

}  // namespace
}  // namespace wexachat::downloads
