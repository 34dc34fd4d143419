/*
 * Runs the update check: it resolves the metadata address from the override variable or the
 * argument, downloads the document into memory, reads its four string-or-null keys, and compares
 * the chosen version with the running one. Every verdict about the document's content comes back
 * as a successful UpdateCheck with a message. Only a failed fetch or a malformed document becomes
 * an error, and its prefix tells the two apart. pc_version and pc_url take precedence over version
 * and url whenever they are present and not null, even when they are empty.
 */
#include "update_check.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/http_client.h"
#include "platform/text.h"
#include "version_compare.h"

namespace wexachat::updater {

namespace {

using Json = nlohmann::ordered_json;

class StringReceiver : public platform::BodyReceiver {
 public:
  bool on_head(const platform::ResponseHead&) override { return true; }
  bool on_block(const char* data, std::size_t size) override {
    body.append(data, size);
    return true;
  }
  std::string body;
};

// Builds a check that offers nothing, with available false and no installer, though a latest
// version may still be reported.
UpdateCheck outcome(std::string_view current, std::optional<std::string> latest, std::string message) {
  return UpdateCheck{std::string(current), std::move(latest), false, std::nullopt, std::move(message)};
}

bool is_known_key(const std::string& key) {
  return key == "version" || key == "pc_version" || key == "url" || key == "pc_url";
}

// A missing key and a null both read as absent; any other non-string value is an error naming the
// key and the JSON type found.
platform::Result<std::optional<std::string>> read_key(const Json& document, const char* key) {
  const auto it = document.find(key);
  if (it == document.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) {
    return platform::Result<std::optional<std::string>>::failure(std::string("invalid type for `") + key +
                                                                 "`: " + it->type_name() +
                                                                 ", expected a string or null");
  }
  return std::optional<std::string>(it->get<std::string>());
}

}  // namespace

// Absent optionals become JSON null, so the record always has all five keys, in this insertion
// order because the type is ordered_json.
Json UpdateCheck::to_json() const {
  Json json = Json::object();
  json["current_version"] = current_version;
  json["latest_version"] = latest_version ? Json(*latest_version) : Json(nullptr);
  json["available"] = available;
  json["installer_url"] = installer_url ? Json(*installer_url) : Json(nullptr);
  json["message"] = message;
  return json;
}

platform::Result<Metadata> parse_metadata(std::string_view body) {
  Json document;
  try {
    std::vector<std::string> seen;
    document = Json::parse(body, [&seen](int depth, Json::parse_event_t event, Json& parsed) {
      // Depth 1 selects keys of the outermost object only, and only the four known names are
      // tracked, so unknown keys may repeat. Throwing here aborts the parse into the catch below,
      // alongside nlohmann's own parse errors.
      if (event == Json::parse_event_t::key && depth == 1) {
        const auto key = parsed.get<std::string>();
        if (is_known_key(key)) {
          if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            throw std::runtime_error("duplicate field `" + key + "`");
          }
          seen.push_back(key);
        }
      }
      return true;
    });
  } catch (const std::exception& error) {
    return platform::Result<Metadata>::failure(error.what());
  }
  if (!document.is_object()) {
    return platform::Result<Metadata>::failure(std::string("invalid type: ") + document.type_name() +
                                               ", expected an object");
  }
  Metadata metadata;
  std::pair<const char*, std::optional<std::string>*> fields[] = {{"version", &metadata.version},
                                                                  {"pc_version", &metadata.pc_version},
                                                                  {"url", &metadata.url},
                                                                  {"pc_url", &metadata.pc_url}};
  // Keys are read in this order, and the first wrongly typed one is the error reported.
  for (auto& [key, target] : fields) {
    auto value = read_key(document, key);
    if (!value) return platform::Result<Metadata>::failure(value.error());
    *target = std::move(*value);
  }
  return metadata;
}

std::optional<std::string> metadata_address(const std::optional<std::string>& argument) {
  // The variable wins whenever it is set and valid UTF-8, even if it is empty or blank; the caller
  // then refuses it at the scheme check instead of falling back to the argument.
  if (const char* variable = std::getenv("WEXACHAT_UPDATE_METADATA_URL");
      variable != nullptr && platform::is_valid_utf8(variable)) {
    return std::string(variable);
  }
  return argument;
}

platform::Result<UpdateCheck> check_blocking(std::string_view current_version,
                                             const std::optional<std::string>& metadata_url) {
  const auto address = metadata_address(metadata_url);
  if (!address) return outcome(current_version, std::nullopt, "未配置更新源");
  const std::string url(platform::trim_space(*address));
  // Trimming comes before the scheme test; an address that fails has_http_scheme counts as not
  // configured, not as an error.
  if (!platform::has_http_scheme(url)) return outcome(current_version, std::nullopt, "未配置更新源");

  StringReceiver receiver;
  const auto fetched = platform::http_get(url, receiver);
  using platform::FetchStatus;
  // Failed or stopped requests get the connection prefix; any other incomplete status is blamed on
  // the document's format.
  if (fetched.status == FetchStatus::request_failed || fetched.status == FetchStatus::stopped) {
    return platform::Result<UpdateCheck>::failure("无法连接更新服务器：" + fetched.message);
  }
  if (fetched.status != FetchStatus::complete) {
    return platform::Result<UpdateCheck>::failure("更新信息格式错误：" + fetched.message);
  }
  auto metadata = parse_metadata(receiver.body);
  if (!metadata) return platform::Result<UpdateCheck>::failure("更新信息格式错误：" + metadata.error());

  // A present pc_version is used even when empty: {"pc_version":"","version":"3.0.0"} strips to an
  // empty latest and reports no PC release.
  const auto& version_text = metadata->pc_version ? metadata->pc_version : metadata->version;
  if (!version_text) return outcome(current_version, std::nullopt, "服务器暂未发布 PC 版本");
  const std::string latest(strip_version_prefix(*version_text));
  if (latest.empty()) return outcome(current_version, std::nullopt, "服务器暂未发布 PC 版本");

  // An unparseable running version also lands in the Unparseable case, reported with the server's
  // version; equal and older versions both mean no update.
  switch (compare_versions(latest, current_version)) {
    case VersionOrder::Unparseable:
      return outcome(current_version, latest, "无法识别服务器上的版本号");
    case VersionOrder::Equal:
    case VersionOrder::Less:
      return outcome(current_version, latest, "已是最新版本");
    case VersionOrder::Greater:
      break;
  }
  // The package address is consulted only once the server's version is newer; a present pc_url
  // wins even when empty, and it must pass the same trimmed scheme check as the metadata address.
  const auto& package = metadata->pc_url ? metadata->pc_url : metadata->url;
  const std::string package_url = package ? std::string(platform::trim_space(*package)) : std::string();
  if (!package || !platform::has_http_scheme(package_url)) {
    return outcome(current_version, latest, "服务器暂未提供安装包");
  }
  return UpdateCheck{std::string(current_version), latest, true, package_url, "发现新版本"};
}

}  // namespace wexachat::updater
