/*
 * Saves one URL into the Downloads folder. download_blocking finds and creates the folder,
 * reserves a unique final name and hands a FileReceiver to http_get. The receiver creates the
 * temporary file (the final name plus ".wcdownload") in on_head, appends each block in on_block
 * and emits progress when the throttle is due. Only a complete or short transfer that passes the
 * length check is moved onto the reserved name, which stays held until download_blocking returns.
 */
#include "file_download.h"

#include <optional>

#include "download_folder.h"
#include "file_names.h"
#include "updater/platform/files.h"
#include "updater/platform/http_client.h"
#include "updater/platform/progress_throttle.h"

namespace wexachat::downloads {

namespace {

namespace fs = std::filesystem;
using platform::FetchStatus;
using Outcome = platform::Result<fs::path>;

constexpr const char* kProgressEvent = "wexachat-file-download-progress";
constexpr const char* kTemporarySuffix = ".wcdownload";

class FileReceiver : public platform::BodyReceiver {
 public:
  // Keeps references to id and emit, so both must outlive the receiver; download_blocking's
  // parameters do.
  FileReceiver(const std::string& id, fs::path temporary, const EventEmitter& emit)
      : id_(id), temporary_(std::move(temporary)), emit_(emit) {}

  bool on_head(const platform::ResponseHead& head) override {
    total_ = head.content_length;
    if (auto error = file.create(temporary_)) {
      failure = "无法写入文件：" + *error;
      // Returning false stops the transfer, and download_blocking then reports this stored message
      // for the stopped status.
      return false;
    }
    return true;
  }

  bool on_block(const char* data, std::size_t size) override {
    if (auto error = file.write_all(data, size)) {
      failure = "保存文件失败：" + *error;
      return false;
    }
    downloaded_ += size;
    if (throttle_.due()) emit_progress();
    return true;
  }

  void emit_progress() {
    emit_(kProgressEvent,
          Json{{"id", id_}, {"downloaded", downloaded_}, {"total", total_ ? Json(*total_) : Json(nullptr)}});
  }

  std::uint64_t downloaded() const { return downloaded_; }
  std::optional<std::uint64_t> total() const { return total_; }

  platform::TemporaryFile file;
  std::optional<std::string> failure;

 private:
  const std::string& id_;
  fs::path temporary_;
  const EventEmitter& emit_;
  std::optional<std::uint64_t> total_;
  std::uint64_t downloaded_ = 0;
  platform::ProgressThrottle throttle_{std::chrono::milliseconds(150)};
};

}  // namespace

Outcome download_blocking(const std::string& id, const std::string& url, const std::string& name,
                          const EventEmitter& emit) {
  const auto folder = downloads_folder();
  if (!folder) return Outcome::failure("找不到系统的下载文件夹");
  if (auto error = platform::create_folders(*folder)) return Outcome::failure("无法打开下载文件夹：" + *error);

  auto reserved = ReservedName::reserve(*folder, safe_file_name(name));
  if (!reserved) return Outcome::failure("保存文件失败：下载文件夹里同名的文件太多");
  const fs::path finished = reserved->path();
  const fs::path temporary = finished.parent_path() / (finished.filename().string() + kTemporarySuffix);

  FileReceiver receiver(id, temporary, emit);
  const auto fetched = platform::http_get(url, receiver);
  switch (fetched.status) {
    case FetchStatus::request_failed:
      return Outcome::failure("下载失败：" + fetched.message);
    case FetchStatus::body_failed:
      return Outcome::failure("下载中断：" + fetched.message);
    case FetchStatus::stopped:
      return Outcome::failure(receiver.failure.value_or("下载中断：transfer stopped"));
    case FetchStatus::complete:
    case FetchStatus::body_short:
      break;
  }
  // One last event outside the throttle, so listeners always receive the final downloaded count
  // even when the last block was not due.
  receiver.emit_progress();
  receiver.file.close();
  // Checked only when Content-Length was given. A 100001-byte announcement with 100000 bytes
  // received fails here, while a chunked body passes as received.
  if (receiver.total() && *receiver.total() != receiver.downloaded()) {
    return Outcome::failure("文件下载不完整，请重试");
  }
  if (auto error = receiver.file.move_to(finished)) return Outcome::failure("保存文件失败：" + *error);
  return finished;
}

}  // namespace wexachat::downloads
