// The update check and package download commands as the shell's command handler calls them.
#include <exception>

#include "package_download.h"
#include "platform/text.h"
#include "sha256.h"
#include "update_check.h"
#include "update_commands.h"

#ifndef WEXACHAT_VERSION
#error "WEXACHAT_VERSION must be defined by the build"
#endif

namespace wexachat {

namespace {

// A missing key and a value of any other JSON type, null included, both read as nullopt.
std::optional<std::string> optional_string(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Clears the busy flag however the download ends.
struct BusyRelease {
  std::shared_ptr<std::atomic<bool>> busy;
  ~BusyRelease() { busy->store(false); }
};

}  // namespace

CommandResult desktop_update_check(const Json& args) {
  try {
    // The running version comes from WEXACHAT_VERSION, which the build must define; an exception
    // from the check becomes a failed result instead of escaping.
    auto check = updater::check_blocking(WEXACHAT_VERSION, optional_string(args, "metadataUrl"));
    if (!check) return CommandResult::failure(check.error());
    return CommandResult::success(check->to_json());
  } catch (const std::exception& error) {
    return CommandResult::failure(std::string("检查更新失败：") + error.what());
  }
}

CommandResult desktop_update_download(const Json& args, const UpdateState& state, const EventEmitter& emit) {
  updater::PackageRequest request;
  // A missing or non-string url becomes an empty string before the scheme check.
  request.url = std::string(platform::trim_space(optional_string(args, "url").value_or("")));
  if (!platform::has_http_scheme(request.url)) return CommandResult::failure("安装包地址无效");
  const auto kind = updater::detect(optional_string(args, "fileName"), request.url);
  if (!kind) return CommandResult::failure(kind.error());
  request.kind = *kind;
  request.version = optional_string(args, "version").value_or("");
  if (const auto digest = optional_string(args, "sha256")) request.sha256 = updater::normalise_digest(*digest);
  // Either JSON integer form is accepted as long as it is not negative; floats, strings and
  // negative numbers fail, while null or a missing key leaves the size unset.
  if (const auto it = args.find("expectedSize"); it != args.end() && !it->is_null()) {
    if (it->is_number_unsigned()) {
      request.expected_size = it->get<std::uint64_t>();
    } else if (it->is_number_integer() && it->get<std::int64_t>() >= 0) {
      request.expected_size = static_cast<std::uint64_t>(it->get<std::int64_t>());
    } else {
      return CommandResult::failure("参数 expectedSize 必须是非负整数");
    }
  }

  // exchange returns the old flag, so only the call that switches it on proceeds. BusyRelease is
  // built after this test, so a refused second call never clears the running download's flag.
  if (state.busy->exchange(true)) return CommandResult::failure("已经在下载更新了");
  BusyRelease release{state.busy};
  // Clearing cancel only after winning the busy flag drops a stale request left from an earlier
  // download without touching the cancel of one still running.
  state.cancel->store(false);
  try {
    auto path = updater::download_blocking(request, state.cancel, emit);
    if (!path) return CommandResult::failure(path.error());
    return CommandResult::success(platform::lossy_utf8(path->string()));
  } catch (const std::exception& error) {
    return CommandResult::failure(std::string("下载任务失败：") + error.what());
  } catch (...) {
    return CommandResult::failure("下载任务失败：未知错误");
  }
}

}  // namespace wexachat
