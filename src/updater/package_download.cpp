/*
 * Downloads an update package into a partial file in the private update folder, hashing and
 * counting bytes as they arrive and emitting throttled progress events. It then checks size,
 * digest and installer form before moving the file to its finished name. An earlier finished
 * package is reused when it still verifies. Cancellation is a shared atomic flag checked after
 * each block and while waiting.
 */
#include "package_download.h"

#include "platform/files.h"
#include "platform/http_client.h"
#include "platform/progress_throttle.h"
#include "sha256.h"
#include "update_folder.h"

namespace wexachat::updater {

namespace {

namespace fs = std::filesystem;
using platform::FetchStatus;
using Outcome = platform::Result<fs::path>;

constexpr const char* kProgressEvent = "wexachat-update-progress";

// Streams the body into the partial file and the digest; remembers why it stopped.
class PackageReceiver : public platform::BodyReceiver {
 public:
  PackageReceiver(fs::path partial, std::shared_ptr<std::atomic<bool>> cancel, const EventEmitter& emit)
      : partial_path_(std::move(partial)), cancel_(std::move(cancel)), emit_(emit) {}

  // Returning false stops the transfer; a failed create records why, so the caller reports that
  // instead of a plain cancel.
  bool on_head(const platform::ResponseHead& head) override {
    total_ = head.content_length;
    if (auto error = file.create(partial_path_)) {
      failure = "无法写入安装包：" + *error;
      return false;
    }
    return !cancelled();
  }

  bool on_block(const char* data, std::size_t size) override {
    if (auto error = file.write_all(data, size)) {
      failure = "保存安装包失败：" + *error;
      return false;
    }
    sha_.update(data, size);
    downloaded_ += size;
    if (throttle_.due()) emit_progress();
    return !cancelled();
  }

  // A cancel also ends a transfer that waits on a silent connection.
  bool stop_requested() override { return file.exists() && cancelled(); }

  void emit_progress() {
    // total is null when the response gave no length.
    emit_(kProgressEvent, Json{{"downloaded", downloaded_},
                               {"total", total_ ? Json(*total_) : Json(nullptr)}});
  }

  bool cancelled() const { return cancel_->load(); }
  std::uint64_t downloaded() const { return downloaded_; }
  std::optional<std::uint64_t> total() const { return total_; }
  std::string digest() { return hex(sha_.finish()); }

  platform::TemporaryFile file;
  std::optional<std::string> failure;

 private:
  fs::path partial_path_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  // A reference: the emitter must outlive the receiver, which holds for download_blocking's
  // locals.
  const EventEmitter& emit_;
  std::optional<std::uint64_t> total_;
  std::uint64_t downloaded_ = 0;
  Sha256 sha_;
  platform::ProgressThrottle throttle_{std::chrono::milliseconds(100)};
};

// A finished package from an earlier run is kept when it still verifies.
bool reusable(const fs::path& finished, const PackageRequest& request) {
  if (!looks_like_installer(finished, request.kind)) return false;
  // With no expected digest, any file that looks like an installer is reused; a mismatch deletes
  // the file so it is fetched again.
  if (!request.sha256) return true;
  const auto digest = file_sha256_hex(finished);
  if (digest && *digest == *request.sha256) return true;
  platform::remove_file_quietly(finished);
  return false;
}

}  // namespace

Outcome download_blocking(const PackageRequest& request, std::shared_ptr<std::atomic<bool>> cancel,
                          const EventEmitter& emit) {
  const fs::path folder = update_folder();
  const std::string version = safe_version(request.version);
  const fs::path finished = folder / package_file_name(version, request.kind);
  const fs::path partial = folder / partial_file_name(version, request.kind);

  // Packages in a folder that another user controls are never reused or written.
  if (platform::is_private_folder(folder) && reusable(finished, request)) return finished;
  if (auto error = platform::create_folders(folder)) return Outcome::failure("无法创建更新目录：" + *error);
  if (!platform::is_private_folder(folder)) {
    return Outcome::failure("无法创建更新目录：" + folder.string() + " 不属于当前用户或可被他人写入");
  }
  // A partial file left by an earlier run is removed before the fresh download.
  platform::remove_file_quietly(partial);

  PackageReceiver receiver(partial, cancel, emit);
  const auto fetched = platform::http_get(request.url, receiver);
  switch (fetched.status) {
    case FetchStatus::request_failed:
      return Outcome::failure("下载失败：" + fetched.message);
    case FetchStatus::body_failed:
      receiver.file.discard();
      return Outcome::failure("下载中断：" + fetched.message);
    case FetchStatus::stopped:
      receiver.file.discard();
      if (receiver.failure) return Outcome::failure(*receiver.failure);
      return Outcome::failure("已取消下载");
    case FetchStatus::complete:
    // A short body still goes on to the size checks below, which refuse it when a length was
    // known.
    case FetchStatus::body_short:
      break;
  }
  receiver.emit_progress();
  receiver.file.close();
  const std::uint64_t downloaded = receiver.downloaded();
  // Both the server's length and the requested size, when given, must match the bytes received;
  // e.g. 1000 received against a declared 1024 fails.
  if ((receiver.total() && *receiver.total() != downloaded) ||
      (request.expected_size && *request.expected_size != downloaded)) {
    return Outcome::failure("安装包下载不完整，请重试");
  }
  if (request.sha256 && receiver.digest() != *request.sha256) {
    return Outcome::failure("安装包校验失败，请重新下载");
  }
  if (!looks_like_installer(partial, request.kind)) {
    return Outcome::failure("下载到的文件不是有效的安装包");
  }
  // Any old finished file is removed before the partial one is moved onto its name.
  platform::remove_file_quietly(finished);
  if (auto error = receiver.file.move_to(finished)) return Outcome::failure("准备安装包失败：" + *error);
  return finished;
}

}  // namespace wexachat::updater
