#pragma once
// Tables of brotli-compressed files generated at build time by the embed tool.

#include <cstddef>

namespace wexachat {

struct EmbeddedFile {
  const char* path;  // relative, with "/" separators, e.g. "assets/app.js"
  const unsigned char* data;
  size_t size;           // compressed
  size_t original_size;  // after decompression
};

struct EmbeddedTable {
  const EmbeddedFile* files;
  size_t count;
};

// The built interface (index.desktop.html, assets/...).
extern const EmbeddedTable kEmbeddedUi;
// The shell's own page scripts (bridge.js, notifications.js).
extern const EmbeddedTable kShellScripts;

}  // namespace wexachat
