/*
 * Tests desktop_reveal_download against a fake home folder whose Downloads directory is found from
 * HOME alone, with the gdbus and xdg-open programs swapped for scripts that append their own name
 * and arguments to calls.log. A successful reveal is checked by the exact line the fake gdbus
 * records, and a refusal by its message and by the log never being created. TearDown puts back the
 * default system programs so later tests see the real ones.
 */
#include <gtest/gtest.h>

#include <thread>

#include "downloads/download_commands.h"
#include "test_support.h"
#include "updater/platform/system_programs.h"

namespace wexachat {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

class RevealDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each fake program appends "name args" as one line, so the log holds one line per started
    // program.
    log = tmp.path() / "calls.log";
    const std::string record = "echo \"$(basename \"$0\") $*\" >> '" + log.string() + "'";
    programs.gdbus = testing::write_script(tmp.path() / "bin/gdbus", record).string();
    programs.xdg_open = testing::write_script(tmp.path() / "bin/xdg-open", record).string();
    platform::set_system_programs(programs);
    testing::write_file(downloads / "报告 1.pdf", "x");
  }
  // Passing an empty set puts back the default system programs, so later tests never run the
  // fakes.
  void TearDown() override { platform::set_system_programs({}); }

  CommandResult reveal(const fs::path& path) { return desktop_reveal_download(Json{{"path", path.string()}}); }
  // The recorded call may land after reveal returns, so this polls up to 200 × 50 ms, about 10 s,
  // for the log to appear before reading it.
  std::string wait_for_calls() {
    for (int i = 0; i < 200 && !fs::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return testing::read_file(log);
  }

  // Declared first because home and the other members below are built from its path, in
  // declaration order.
  testing::TempDir tmp;
  fs::path home = tmp.path() / "home";
  fs::path downloads = home / "Downloads";
  ScopedEnv set_home{"HOME", home.string()};
  // With both XDG variables unset, the downloads folder can only come from HOME, giving
  // home/Downloads.
  ScopedEnv no_config{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv no_explicit{"XDG_DOWNLOAD_DIR", std::nullopt};
  fs::path log;
  platform::SystemPrograms programs;
};

TEST_F(RevealDownload, ShowsTheFileSelectedInTheFileManager) {
  // The "../Downloads" detour must be normalised away, and the UTF-8 name and the space must come
  // out percent-encoded in the file URI.
  const auto result = reveal(home / "Downloads/../Downloads/报告 1.pdf");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.value.is_null());
  EXPECT_EQ(wait_for_calls(),
            "gdbus call --session --timeout 5 --dest org.freedesktop.FileManager1 --object-path "
            "/org/freedesktop/FileManager1 --method org.freedesktop.FileManager1.ShowItems ['file://" +
                downloads.string() + "/%E6%8A%A5%E5%91%8A%201.pdf'] \n");
}

TEST_F(RevealDownload, FilesElsewhereOrGoneAreRefused) {
  testing::write_file(downloads / "sub/inner.txt", "x");
  testing::write_file(home / "outside.txt", "x");
  // Covers a missing file, one nested a level down, one outside the folder, the folder itself, its
  // parent, empty paths and a bare relative name.
  for (const fs::path& path : {downloads / "moved.pdf", downloads / "sub/inner.txt", home / "outside.txt",
                               downloads / ".", downloads / "..", downloads / "", fs::path(""),
                               fs::path("报告 1.pdf")}) {
    EXPECT_EQ(reveal(path).error, "文件已不在下载文件夹里") << path;
  }
  {
    ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_EQ(reveal(downloads / "报告 1.pdf").error, "找不到系统的下载文件夹");
  }
  // None of the refusals may start a program.
  EXPECT_FALSE(fs::exists(log));
}

TEST_F(RevealDownload, StartFailureGivesTheSystemText) {
  // Pointing the shell program at a missing file makes starting fail, and the system's error text
  // comes back unchanged.
  programs.sh = (tmp.path() / "bin/no-sh").string();
  platform::set_system_programs(programs);
  EXPECT_EQ(reveal(downloads / "报告 1.pdf").error, "No such file or directory");
}

}  // namespace
}  // namespace wexachat
