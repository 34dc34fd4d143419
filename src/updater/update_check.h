#pragma once
// The update check: reads the update metadata document and compares its version with ours.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.h"

namespace wexachat::updater {

struct UpdateCheck {
  std::string current_version;
  std::optional<std::string> latest_version;
  bool available = false;
  std::optional<std::string> installer_url;
  std::string message;

  nlohmann::ordered_json to_json() const;
};

struct Metadata {
  std::optional<std::string> version;
  std::optional<std::string> pc_version;
  std::optional<std::string> url;
  std::optional<std::string> pc_url;
};

// The four keys (strings or null); another type, a repeated key or bad JSON is an error.
platform::Result<Metadata> parse_metadata(std::string_view body);

// WEXACHAT_UPDATE_METADATA_URL when it is set (and valid UTF-8), else the argument.
std::optional<std::string> metadata_address(const std::optional<std::string>& argument);

// Every outcome that is not a fetch or format error is a successful UpdateCheck.
platform::Result<UpdateCheck> check_blocking(std::string_view current_version,
                                             const std::optional<std::string>& metadata_url);

}  // namespace wexachat::updater
