// The file download commands as the shell's command handler calls them.
#include "download_commands.h"

#include <exception>

#include "download_folder.h"
#include "file_download.h"
#include "updater/platform/file_manager.h"
#include "updater/platform/text.h"

namespace wexachat {

namespace {

// An absent key and a non-string value both yield an empty string.
std::string string_arg(const Json& args, const char* key) {
  const auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

CommandResult desktop_download_file(const Json& args, const EventEmitter& emit) {
  const std::string url(platform::trim_space(string_arg(args, "url")));
  // Trimming first lets an address padded with spaces or a newline pass; anything that fails the
  // scheme check never reaches the network.
  if (!platform::has_http_scheme(url)) return CommandResult::failure("下载地址无效");
  // Exceptions from the download, including ones thrown by the emitter while it reports progress,
  // become a failed result instead of leaving the worker thread.
  try {
    auto saved = downloads::download_blocking(string_arg(args, "id"), url, string_arg(args, "name"), emit);
    if (!saved) return CommandResult::failure(saved.error());
    return CommandResult::success(platform::lossy_utf8(saved->string()));
  } catch (const std::exception& error) {
    return CommandResult::failure(std::string("下载任务失败：") + error.what());
  } catch (...) {
    return CommandResult::failure("下载任务失败：未知错误");
  }
}

CommandResult desktop_reveal_download(const Json& args) {
  namespace fs = std::filesystem;
  constexpr const char* kGone = "文件已不在下载文件夹里";
  const auto folder = downloads::downloads_folder();
  if (!folder) return CommandResult::failure("找不到系统的下载文件夹");
  const fs::path path = string_arg(args, "path");
  const fs::path name = path.filename();
  // "x/." and "x/.." name a folder, not a file inside it.
  if (name.empty() || name == "." || name == "..") return CommandResult::failure(kGone);
  std::error_code ec;
  // fs::canonical fails on a missing path and resolves links and "..", so only a file directly
  // inside the Downloads folder passes. For example, "Downloads/../.ssh/key" resolves its parent
  // to the home folder and is refused with the same message.
  const fs::path parent = fs::canonical(path.parent_path(), ec);
  if (ec) return CommandResult::failure(kGone);
  const fs::path downloads = fs::canonical(*folder, ec);
  if (ec || parent != downloads) return CommandResult::failure(kGone);
  if (!fs::exists(path, ec)) return CommandResult::failure(kGone);
  // The resolved parent is shown, not the path text as given.
  const auto shown = platform::reveal_in_file_manager(parent / name);
  if (!shown) return CommandResult::failure(shown.error);
  return CommandResult::success();
}

}  // namespace wexachat
