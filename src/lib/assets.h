#pragma once
// Serving embedded files: lookup by request path, decompression and content types.

#include <optional>
#include <string>
#include <string_view>

#include "embedded_files.h"

namespace wexachat {

struct Asset {
  std::string mime_type;
  std::string bytes;
};

// Finds "/index.desktop.html", "/assets/app.js", ... ("/" alone means the entry page). Paths are
// matched literally after percent-decoding; nothing outside the table can be reached.
std::optional<Asset> find_asset(const EmbeddedTable& table, std::string_view request_path);

// The decompressed content of one file of a table, by its relative path.
std::optional<std::string> embedded_text(const EmbeddedTable& table, std::string_view relative_path);

std::string mime_type_for(std::string_view path);

}  // namespace wexachat
