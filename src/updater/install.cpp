/*
 * Installs a downloaded update package chosen by its file-name ending, after checking it sits
 * directly in a private update folder and looks like an installer. Disk images open with the
 * default program, setup programs are refused in this build, and app archives are unpacked,
 * cleared of quarantine and then either swapped in by a detached shell script once the app exits
 * or revealed for manual copying. Success answers "restarting" or "manual"; failures carry a
 * message for the user.
 */
#include "install.h"

#include <system_error>

#include "../lib/command_result.h"
#include "app_bundle.h"
#include "package_kind.h"
#include "platform/file_manager.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_programs.h"
#include "platform/text.h"
#include "swap_script.h"
#include "update_commands.h"
#include "update_folder.h"

namespace wexachat::updater {

namespace {

namespace fs = std::filesystem;
using Answer = platform::Result<std::string>;

constexpr const char* kMissing = "安装包不存在，请重新下载";
constexpr const char* kInvalid = "安装包无效，请重新下载";

Answer reveal(const fs::path& bundle) {
  const auto shown = platform::reveal_in_file_manager(bundle);
  if (!shown) return Answer::failure("打开访达失败：" + shown.error);
  return std::string("manual");
}

// First top-level "*.app" entry (in listing order) that holds Contents/Info.plist.
platform::Result<std::optional<fs::path>> find_bundle(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // An unreadable folder is an error; a failing step during listing just ends the search with no
  // bundle.
  if (ec) return platform::Result<std::optional<fs::path>>::failure(ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path candidate = it->path();
    std::error_code plist_error;
    if (candidate.extension() == ".app" && fs::is_regular_file(candidate / "Contents" / "Info.plist", plist_error)) {
      return std::optional<fs::path>(candidate);
    }
  }
  return std::optional<fs::path>{};
}

}  // namespace

platform::Status launch_after_exit(const fs::path&) {
  return platform::Status::failure("这个安装包只能在 Windows 上安装");
}

Answer install_package(const std::string& path, const std::function<void(int)>& exit_app) {
  std::error_code ec;
  // Both paths are resolved, so symbolic links and dot segments cannot make the parent check below
  // pass for a file elsewhere.
  const fs::path folder = fs::canonical(update_folder(), ec);
  if (ec) return Answer::failure(kMissing);
  const fs::path package = fs::canonical(path, ec);
  if (ec) return Answer::failure(kMissing);

  const std::string name = package.filename().string();
  if (!platform::is_valid_utf8(name)) return Answer::failure(kInvalid);
  std::optional<PackageKind> kind;
  for (const auto candidate : {PackageKind::Setup, PackageKind::MacosApp, PackageKind::MacosDmg}) {
    // The first kind whose dash, slug and extension end the name wins; a name matching none is
    // refused below.
    if (name.ends_with("-" + std::string(slug(candidate)) + std::string(extension(candidate)))) {
      kind = candidate;
      break;
    }
  }
  // A folder that another user can write into could hold anything; such packages are refused.
  if (!kind || package.parent_path() != folder || !platform::is_private_folder(folder) ||
      !looks_like_installer(package, *kind)) {
    return Answer::failure(kInvalid);
  }
  switch (*kind) {
    case PackageKind::Setup:
      // Always a failure here, carrying the text launch_after_exit returns.
      return Answer::failure(launch_after_exit(package).error);
    case PackageKind::MacosDmg: {
      const auto opened = platform::open_with_default_app(package);
      if (!opened) return Answer::failure("打开安装包失败：" + opened.error);
      return std::string("manual");
    }
    case PackageKind::MacosApp:
      break;
  }
  return install_macos(package, exit_app);
}

Answer install_macos(const fs::path& package, const std::function<void(int)>& exit_app) {
  const platform::SystemPrograms programs = platform::system_programs();
  std::string folder_name = package.filename().string();
  // The extraction folder is the package name minus .tar.gz, next to the package; an earlier one
  // is removed first so stale files cannot mix in.
  if (folder_name.ends_with(".tar.gz")) folder_name.resize(folder_name.size() - 7);
  const fs::path extraction = package.parent_path() / folder_name;

  std::error_code ignored;
  fs::remove_all(extraction, ignored);
  if (auto error = platform::create_folders(extraction)) return Answer::failure("无法创建解压目录：" + *error);

  const auto unpacked = platform::run_and_wait(programs.tar, {"-xzf", package.string(), "-C", extraction.string()});
  if (!unpacked) return Answer::failure("解压安装包失败：" + unpacked.error());
  // The outer result says whether tar could be run, the inner value whether it succeeded; only a
  // failed run removes the half-filled folder.
  if (!*unpacked) {
    fs::remove_all(extraction, ignored);
    return Answer::failure("解压安装包失败，请重新下载");
  }

  const auto found = find_bundle(extraction);
  if (!found) return Answer::failure("读取安装包失败：" + found.error());
  if (!*found) return Answer::failure("安装包里没有找到 WexaChat.app，请重新下载");
  const fs::path fresh = **found;
  (void)platform::run_and_wait(programs.xattr, {"-dr", "com.apple.quarantine", fresh.string()});

  const auto bundle = current_app_bundle();
  if (!bundle) return reveal(fresh);
  const std::string old = platform::lossy_utf8(bundle->string());
  // A bundle running from a translocated copy, from a mounted volume or with an unwritable parent
  // is not replaced in place; the new bundle is shown instead.
  const bool writable = bundle->has_parent_path() && dir_writable(bundle->parent_path());
  if (old.find("/AppTranslocation/") != std::string::npos || old.starts_with("/Volumes/") || !writable) {
    return reveal(fresh);
  }

  // sh -c runs the script with the label as $0 and this process id, the old bundle and the new
  // bundle as $1 to $3.
  const std::vector<std::string> args = {"-c",
                                         swap_script(programs),
                                         "wexachat-update",
                                         std::to_string(platform::app_process_id()),
                                         old,
                                         fresh.string()};
  const auto started = platform::spawn_detached(
      programs.sh, args, platform::SpawnOptions{.new_process_group = true, .null_stdio = true});
  if (!started) return Answer::failure("启动更新失败：" + started.error());
  // The swap script is already running when exit_app(0) is called; "restarting" is what callers
  // get if exit_app returns.
  exit_app(0);
  return std::string("restarting");
}

}  // namespace wexachat::updater

namespace wexachat {

CommandResult desktop_update_install(const Json& args, const std::function<void(int)>& exit_app) {
  const auto it = args.find("path");
  // A missing or non-string path becomes empty, which fails canonicalisation and answers the
  // missing-package message.
  const std::string path = it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
  auto answer = updater::install_package(path, exit_app);
  if (!answer) return CommandResult::failure(answer.error());
  return CommandResult::success(*answer);
}

}  // namespace wexachat
