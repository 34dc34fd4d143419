/*
 * Serves files from brotli-compressed embedded tables. A request path is percent-decoded and must
 * start with "/". It is then matched exactly against the table, decompressed to its recorded size,
 * and labelled with a content type from its extension. embedded_text skips the decoding and path
 * rules and looks up a relative path directly.
 */
#include "assets.h"

#include <brotli/decode.h>

#include <array>
#include <utility>

namespace wexachat {
namespace {

std::optional<std::string> decompress(const EmbeddedFile& file) {
  // The buffer is sized from the table, so a result of any other length counts as a failure.
  std::string out(file.original_size, '\0');
  size_t out_size = out.size();
  const auto status = BrotliDecoderDecompress(file.size, file.data, &out_size, reinterpret_cast<uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || out_size != file.original_size) return std::nullopt;
  return out;
}

// Linear search with an exact, case-sensitive match.
const EmbeddedFile* find_file(const EmbeddedTable& table, std::string_view relative_path) {
  for (size_t i = 0; i < table.count; ++i) {
    if (table.files[i].path == relative_path) return &table.files[i];
  }
  return nullptr;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A '%' needs two characters after it, so "%4" at the end fails while "%41" becomes "A".
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex_value(text[i + 1]);
    const int lo = hex_value(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace

std::string mime_type_for(std::string_view path) {
  static const std::array<std::pair<std::string_view, std::string_view>, 21> kTypes = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".wav", "audio/wav"},
      {".mp3", "audio/mpeg"},
      {".ogg", "audio/ogg"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  // Only a dot after the last slash starts an extension, so "a.b/c" is octet-stream.
  // "assets/App.JS" is lowercased to ".js" and gives text/javascript.
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string ext(path.substr(dot));
    for (auto& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& [suffix, type] : kTypes) {
      if (ext == suffix) return std::string(type);
    }
  }
  return "application/octet-stream";
}

std::optional<Asset> find_asset(const EmbeddedTable& table, std::string_view request_path) {
  auto decoded = percent_decode(request_path);
  if (!decoded) return std::nullopt;
  std::string_view path = *decoded;
  // Paths without a leading slash are refused. "/" alone becomes the entry page after the slash is
  // stripped.
  if (path.empty() || path.front() != '/') return std::nullopt;
  path.remove_prefix(1);
  if (path.empty()) path = "index.desktop.html";
  const EmbeddedFile* file = find_file(table, path);
  if (!file) return std::nullopt;
  auto bytes = decompress(*file);
  if (!bytes) return std::nullopt;
  return Asset{mime_type_for(path), std::move(*bytes)};
}

std::optional<std::string> embedded_text(const EmbeddedTable& table, std::string_view relative_path) {
  const EmbeddedFile* file = find_file(table, relative_path);
  if (!file) return std::nullopt;
  return decompress(*file);
}

}  // namespace wexachat
