#pragma once
// Downloading an update package into the update folder, verified by size, digest and signature.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../lib/command_result.h"
#include "package_kind.h"
#include "platform/result.h"

namespace wexachat::updater {

struct PackageRequest {
  std::string url;                        // trimmed http(s) address
  std::string version;                    // as given; made safe for file names here
  PackageKind kind = PackageKind::MacosApp;
  std::optional<std::string> sha256;      // normalised: 64 lower-case hex digits
  std::optional<std::uint64_t> expected_size;
};

// Returns the path of the verified package, or a ready-to-show message.
platform::Result<std::filesystem::path> download_blocking(const PackageRequest& request,
                                                          std::shared_ptr<std::atomic<bool>> cancel,
                                                          const EventEmitter& emit);

}  // namespace wexachat::updater
