/*
 * Tests package installation with every outside program replaced by a small script that appends
 * its name and arguments to calls.log; the ditto substitute also copies. The fixture points TMPDIR
 * at a temporary folder, so packages live in its WexaChatUpdate folder. It registers the
 * substitutes through set_system_programs, restores an empty set afterwards and records exit codes
 * instead of quitting. Tests cover refused packages, disk images, the manual path, the full bundle
 * swap and failing programs. Separate tests check the swap script text, bundle lookup,
 * dir_writable and launch_after_exit.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <random>
#include <thread>

#include "test_support.h"
#include "updater/app_bundle.h"
#include "updater/install.h"
#include "updater/platform/system_programs.h"
#include "updater/swap_script.h"
#include "updater/update_commands.h"

// Passed to posix_spawn so the child gets this process's environment.
extern char** environ;

namespace wexachat::updater {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;
using testing::write_script;

// Id of a process that has already ended, so the swap script does not wait for it.
int ended_process_id() {
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
  // Reaping the child with waitpid means the returned id no longer names a running process, not
  // even a zombie.
  posix_spawn(&pid, "/bin/true", nullptr, nullptr, argv, environ);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

std::string incompressible(std::size_t size) {
  // A fixed seed gives the same bytes on each run, and random bytes do not compress, so the
  // archive stays above 1 MiB after gzip.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

bool wait_for_file(const fs::path& path) {
  // Polls for up to 400 × 50 ms, which is 20 s, because the substitute programs may write after
  // install returns.
  for (int i = 0; i < 400 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return fs::exists(path);
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    log = tmp.path() / "calls.log";
    // Each call appends one line, made of the script's file name and its arguments, to the
    // single-quoted log path.
    const std::string record = "echo \"$(basename \"$0\") $*\" >> '" + log.string() + "'";
    programs.xattr = write_script(tmp.path() / "bin/xattr", record).string();
    // This ditto also copies its first argument to its second, so a swap really changes the
    // bundle.
    programs.ditto = write_script(tmp.path() / "bin/ditto", record + "\ncp -R \"$1\" \"$2\"").string();
    programs.open = write_script(tmp.path() / "bin/open", record).string();
    programs.gdbus = write_script(tmp.path() / "bin/gdbus", record).string();
    programs.xdg_open = write_script(tmp.path() / "bin/xdg-open", record).string();
    // This path lies in no .app bundle, so installing takes the manual path instead of replacing a
    // running bundle.
    programs.executable = "/usr/lib/wexachat/wexachat";  // not inside a bundle
    programs.process_id = ended_process_id();
    platform::set_system_programs(programs);
  }
  void TearDown() override { platform::set_system_programs({}); }

  void use(const platform::SystemPrograms& changed) { platform::set_system_programs(changed); }

  // An archive of WexaChat.app (or of "nested/WexaChat.app") holding `marker`, over 1 MiB.
  fs::path make_archive(const std::string& name, const std::string& marker, bool nested = false) {
    const fs::path stage = tmp.path() / ("stage-" + name);
    // Each archive gets its own staging folder. With nested set, the bundle sits one level down,
    // which install refuses.
    const fs::path bundle = stage / (nested ? "nested/WexaChat.app" : "WexaChat.app");
    write_file(bundle / "Contents/Info.plist", "<plist/>");
    write_file(bundle / "Contents/MacOS/WexaChat", marker);
    write_file(bundle / "Contents/Resources/blob", incompressible(1200 * 1024));
    const fs::path archive = folder / name;
    // tar -C makes the archive's top entry WexaChat.app or nested rather than the staging path.
    const std::string command = "/usr/bin/tar -czf '" + archive.string() + "' -C '" + stage.string() + "' " +
                                (nested ? "nested" : "WexaChat.app");
    EXPECT_EQ(std::system(command.c_str()), 0);
    return archive;
  }

  platform::Result<std::string> install(const fs::path& path) { return install_package(path.string(), exit_app); }
  std::string calls() const { return read_file(log); }

  TempDir tmp;
  ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
  fs::path folder = tmp.path() / "WexaChatUpdate";
  fs::path log;
  platform::SystemPrograms programs;
  std::vector<int> exit_codes;
  // Records each requested exit code instead of ending the test program.
  std::function<void(int)> exit_app = [this](int code) { exit_codes.push_back(code); };
};

TEST_F(Install, RefusesPackagesThatAreMissingMisnamedOrElsewhere) {
  const fs::path valid = make_archive("WexaChat-2.0.4-macos-app.tar.gz", "new");
  const fs::path outside = tmp.path() / "elsewhere" / valid.filename();
  fs::create_directories(outside.parent_path());
  fs::copy_file(valid, outside);
  // This copy has the same bytes as a valid package, but its name differs only in letter case.
  fs::copy_file(valid, folder / "WexaChat-2.0.4-MACOS-APP.TAR.GZ");
  // This link in the folder has a valid name but points at a package elsewhere.
  fs::create_symlink(outside, folder / "WexaChat-2.0.5-macos-app.tar.gz");
  write_file(folder / "WexaChat-2.0.4-macos-dmg.dmg", "too small");
  std::string setup(2 * 1024 * 1024, 'x');
  // Two megabytes starting with "MZ" are refused for their kind, not their size.
  setup.replace(0, 2, "MZ");
  write_file(folder / "WexaChat-2.0.4-setup.exe", setup);

  // Each case pairs a path with its expected message: "package does not exist, please download
  // again", "package is invalid, please download again", or "this package can only be installed on
  // Windows".
  const std::pair<fs::path, std::string> cases[] = {
      {folder / "WexaChat-2.0.9-macos-app.tar.gz", "安装包不存在，请重新下载"},
      {outside, "安装包无效，请重新下载"},
      {folder / "WexaChat-2.0.4-MACOS-APP.TAR.GZ", "安装包无效，请重新下载"},
      {folder / "WexaChat-2.0.5-macos-app.tar.gz", "安装包无效，请重新下载"},
      {folder / "WexaChat-2.0.4-macos-dmg.dmg", "安装包无效，请重新下载"},
      {folder / "WexaChat-2.0.4-setup.exe", "这个安装包只能在 Windows 上安装"},
  };
  for (const auto& [path, message] : cases) {
    const auto result = install(path);
    ASSERT_FALSE(result) << path;
    EXPECT_EQ(result.error(), message) << path;
  }
  // No refusal ran any program or asked to exit.
  EXPECT_FALSE(fs::exists(log));
  EXPECT_TRUE(exit_codes.empty());

  fs::remove_all(folder);
  // With the folder gone, the outside copy is reported as missing rather than invalid.
  EXPECT_EQ(install(outside).error(), "安装包不存在，请重新下载");
}

TEST_F(Install, DiskImageIsOpenedForTheUser) {
  std::string dmg(1100 * 1024, 'd');
  // A file of 1100 KiB carrying "koly" 512 bytes before its end is accepted as a disk image.
  dmg.replace(dmg.size() - 512, 4, "koly");
  const fs::path package = folder / "WexaChat-2.0.4-macos-dmg.dmg";
  write_file(package, dmg);
  const auto result = install(package);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, "manual");
  ASSERT_TRUE(wait_for_file(log));
  // A disk image is only handed to xdg-open, and the answer is "manual".
  EXPECT_EQ(calls(), "xdg-open " + package.string() + "\n");
}

TEST_F(Install, OutsideABundleTheNewBundleIsShownInTheFileManager) {
  const fs::path package = make_archive("WexaChat-2.0.4-macos-app.tar.gz", "new");
  const auto result = install(package);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, "manual");
  // The archive is unpacked into a folder named after the package without its ending.
  const fs::path fresh = folder / "WexaChat-2.0.4-macos-app" / "WexaChat.app";
  EXPECT_EQ(read_file(fresh / "Contents/MacOS/WexaChat"), "new");
  ASSERT_TRUE(wait_for_file(log));
  // The gdbus line follows the xattr one, so the test waits for it before comparing the whole log.
  for (int i = 0; i < 100 && calls().find("gdbus") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(calls(), "xattr -dr com.apple.quarantine " + fresh.string() +
                         "\ngdbus call --session --timeout 5 --dest org.freedesktop.FileManager1 --object-path "
                         "/org/freedesktop/FileManager1 --method org.freedesktop.FileManager1.ShowItems ['file://" +
                         fresh.string() + "'] \n");
  EXPECT_TRUE(exit_codes.empty());
}

TEST_F(Install, WithoutAFileManagerServiceTheFolderIsOpened) {
  // A gdbus that exits with 1 stands for a missing service, so the extraction folder is opened
  // with xdg-open instead.
  programs.gdbus = write_script(tmp.path() / "bin/gdbus-missing", "exit 1").string();
  use(programs);
  const fs::path package = make_archive("WexaChat-2.0.4-macos-app.tar.gz", "new");
  ASSERT_EQ(*install(package), "manual");
  const std::string expected = "xdg-open " + (folder / "WexaChat-2.0.4-macos-app").string() + "\n";
  for (int i = 0; i < 200 && calls().find("xdg-open") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_NE(calls().find(expected), std::string::npos) << calls();
}

TEST_F(Install, BundlesThatCannotBeReplacedInPlaceGiveTheManualPath) {
  const fs::path package = make_archive("WexaChat-2.0.4-macos-app.tar.gz", "new");
  // An executable under an AppTranslocation path, one on a mounted volume and one in a folder that
  // does not exist all lead to the manual path without any exit.
  for (const std::string executable :
       {"/private/var/folders/x/AppTranslocation/ABC/d/WexaChat.app/Contents/MacOS/WexaChat",
        "/Volumes/WexaChat/WexaChat.app/Contents/MacOS/WexaChat",
        "/nonexistent-folder/WexaChat.app/Contents/MacOS/WexaChat"}) {
    programs.executable = executable;
    use(programs);
    const auto result = install(package);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, "manual") << executable;
  }
  EXPECT_TRUE(exit_codes.empty());
}

struct SwapCase {
  std::string name;
  bool ditto_succeeds;
  std::string bundle_afterwards;
};

TEST_F(Install, SwapScriptReplacesTheRunningBundleOrRestoresIt) {
  for (const SwapCase& c : {SwapCase{"success", true, "new"}, SwapCase{"ditto-fails", false, "old"}}) {
    SCOPED_TRACE(c.name);
    // Each case uses its own Applications folder, so the first swap leaves nothing behind for the
    // second.
    const fs::path applications = tmp.path() / ("Applications-" + c.name);
    const fs::path old = applications / "WexaChat.app";
    write_file(old / "Contents/Info.plist", "<plist/>");
    write_file(old / "Contents/MacOS/WexaChat", "old");
    programs.executable = old / "Contents/MacOS/WexaChat";
    // This ditto copies and then exits with 1, so the script must delete the partial copy and move
    // the backup back.
    if (!c.ditto_succeeds) programs.ditto = write_script(tmp.path() / "bin/ditto-fails", "cp -R \"$1\" \"$2\"; exit 1").string();
    use(programs);
    // Removes the log lines left by the previous case.
    fs::remove(log);

    const auto result = install(make_archive("WexaChat-2.0.4-macos-app.tar.gz", "new"));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, "restarting");
    // Handing over to the script asks for exit code 0 exactly once.
    EXPECT_EQ(exit_codes, std::vector<int>{0});
    exit_codes.clear();

    // The script ends by opening the bundle at the old path.
    for (int i = 0; i < 400 && calls().find("open " + old.string()) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(calls().find("xattr -dr com.apple.quarantine " + old.string() + "\n"), std::string::npos) << calls();
    EXPECT_NE(calls().find("open " + old.string() + "\n"), std::string::npos) << calls();
    // Success leaves the new marker and a failed copy leaves the old one. In both cases quarantine
    // is cleared, the bundle is reopened and the backup is removed.
    EXPECT_EQ(read_file(old / "Contents/MacOS/WexaChat"), c.bundle_afterwards);
    EXPECT_FALSE(fs::exists(applications / "WexaChat.app.wexachat-old"));
    EXPECT_EQ(testing::list_names(applications), std::vector<std::string>{"WexaChat.app"});
  }
}

TEST_F(Install, ProgramFailures) {
  const fs::path package = make_archive("WexaChat-2.0.4-macos-app.tar.gz", "new");
  const fs::path extraction = folder / "WexaChat-2.0.4-macos-app";

  auto broken = programs;
  // A tar path that does not exist makes the error start with "failed to extract the package:"
  // followed by the cause.
  broken.tar = (tmp.path() / "bin/no-tar").string();
  use(broken);
  EXPECT_TRUE(install(package).error().starts_with("解压安装包失败：")) << install(package).error();

  std::string corrupt(1100 * 1024, 'c');
  // This file starts with the gzip signature but is otherwise filler. Extraction fails with
  // "failed to extract the package, please download again", and no extraction folder remains.
  corrupt.replace(0, 2, "\x1f\x8b");
  write_file(folder / "WexaChat-2.0.5-macos-app.tar.gz", corrupt);
  use(programs);
  EXPECT_EQ(install(folder / "WexaChat-2.0.5-macos-app.tar.gz").error(), "解压安装包失败，请重新下载");
  EXPECT_FALSE(fs::exists(folder / "WexaChat-2.0.5-macos-app"));

  broken = programs;
  // Without sh, the manual path fails with the prefix "failed to open Finder:".
  broken.sh = (tmp.path() / "bin/no-sh").string();
  use(broken);
  EXPECT_TRUE(install(package).error().starts_with("打开访达失败：")) << install(package).error();

  const fs::path old = tmp.path() / "Applications/WexaChat.app";
  write_file(old / "Contents/Info.plist", "<plist/>");
  // With the executable inside a bundle, the swap path is taken. Without sh it fails with "failed
  // to start the update:", leaving the old bundle, the extraction and the process untouched.
  broken.executable = old / "Contents/MacOS/WexaChat";
  use(broken);
  EXPECT_TRUE(install(package).error().starts_with("启动更新失败：")) << install(package).error();
  EXPECT_TRUE(exit_codes.empty());
  EXPECT_TRUE(fs::exists(old / "Contents/Info.plist"));
  EXPECT_TRUE(fs::exists(extraction / "WexaChat.app"));
}

TEST_F(Install, BundleMustSitAtTheTopOfTheArchive) {
  // A bundle one folder down is not found, and the message says WexaChat.app is missing from the
  // package.
  const fs::path package = make_archive("WexaChat-2.0.4-macos-app.tar.gz", "new", true);
  EXPECT_EQ(install(package).error(), "安装包里没有找到 WexaChat.app，请重新下载");
}

TEST_F(Install, CommandAnswersAndExitsOnlyAfterHandingOver) {
  const fs::path package = make_archive("WexaChat-2.0.4-macos-app.tar.gz", "new");
  // The command wrapper takes the path from a Json object and returns install's answer in value or
  // error.
  const auto manual = desktop_update_install(Json{{"path", package.string()}}, exit_app);
  ASSERT_TRUE(manual.ok) << manual.error;
  EXPECT_EQ(manual.value, "manual");
  // An empty path is reported as a missing package.
  const auto missing = desktop_update_install(Json{{"path", ""}}, exit_app);
  EXPECT_EQ(missing.error, "安装包不存在，请重新下载");
  EXPECT_TRUE(exit_codes.empty());
}

TEST(SwapScript, ExactTextAndProgramsSubstitutedOnlyForStandIns) {
  const std::string expected =
      "\n"
      "PID=\"$1\"; OLD=\"$2\"; NEW=\"$3\"; BACKUP=\"$OLD.wexachat-old\"\n"
      "i=0\n"
      "while kill -0 \"$PID\" 2>/dev/null && [ \"$i\" -lt 150 ]; do sleep 0.2; i=$((i+1)); done\n"
      "rm -rf \"$BACKUP\"\n"
      "if mv \"$OLD\" \"$BACKUP\"; then\n"
      "  if /usr/bin/ditto \"$NEW\" \"$OLD\"; then\n"
      "    rm -rf \"$BACKUP\"\n"
      "  else\n"
      "    rm -rf \"$OLD\"\n"
      "    mv \"$BACKUP\" \"$OLD\"\n"
      "  fi\n"
      "fi\n"
      "/usr/bin/xattr -dr com.apple.quarantine \"$OLD\" 2>/dev/null\n"
      "/usr/bin/open \"$OLD\"\n";
  EXPECT_EQ(std::string(kSwapScript), expected);
  // Default programs use the fixed paths, so nothing is replaced.
  EXPECT_EQ(swap_script(platform::SystemPrograms{}), expected);
  platform::SystemPrograms odd;
  odd.ditto = "/tmp/it's here/ditto";
  // A path with a quote and a space is single-quoted, with the quote escaped.
  EXPECT_NE(swap_script(odd).find("  if '/tmp/it'\\''s here/ditto' \"$NEW\" \"$OLD\"; then\n"), std::string::npos);
}

TEST(AppBundle, FoundThreeLevelsAboveTheExecutable) {
  TempDir tmp;
  const fs::path real = tmp.path() / "Apps/WexaChat.app/Contents/MacOS/WexaChat";
  write_file(real, "x");
  fs::create_symlink(real, tmp.path() / "launcher");
  // The bundle is the folder three levels above the executable when it ends in ".app", and links
  // are followed first. A path that does not exist still gives its bundle. ".App", too few levels
  // or no "Contents/MacOS" gives nothing.
  const std::pair<std::string, std::optional<fs::path>> cases[] = {
      {real.string(), tmp.path() / "Apps/WexaChat.app"},
      {(tmp.path() / "launcher").string(), tmp.path() / "Apps/WexaChat.app"},
      {"/Volumes/W/WexaChat.app/Contents/MacOS/WexaChat", fs::path("/Volumes/W/WexaChat.app")},
      {"/opt/WexaChat.App/Contents/MacOS/WexaChat", std::nullopt},
      {"/opt/wexachat/bin/lib/wexachat", std::nullopt},
      {"/Contents/MacOS/WexaChat", std::nullopt},
      {"/MacOS/WexaChat", std::nullopt},
  };
  for (const auto& [executable, expected] : cases) {
    platform::SystemPrograms programs;
    programs.executable = executable;
    platform::set_system_programs(programs);
    EXPECT_EQ(current_app_bundle(), expected) << executable;
  }
  platform::set_system_programs({});
  EXPECT_EQ(current_app_bundle(), std::nullopt);  // this test program is not inside a bundle
}

TEST(AppBundle, DirWritableLeavesNoProbeBehind) {
  TempDir tmp;
  // The file written to probe writability is removed again, and a missing folder counts as not
  // writable.
  EXPECT_TRUE(dir_writable(tmp.path()));
  EXPECT_TRUE(testing::list_names(tmp.path()).empty());
  EXPECT_FALSE(dir_writable(tmp.path() / "missing"));
}

TEST(LaunchAfterExit, NeverStartsAWindowsSetup) {
  // launch_after_exit refuses a setup.exe with the Windows-only message.
  EXPECT_EQ(launch_after_exit("/tmp/WexaChat-2.0.4-setup.exe").error, "这个安装包只能在 Windows 上安装");
}

}  // namespace
}  // namespace wexachat::updater
