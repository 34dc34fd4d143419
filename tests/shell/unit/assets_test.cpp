/*
 * Checks the UI table compiled into the shell against the interface build folder on disk. Every
 * built file must be found under its slash-prefixed relative path with identical bytes, and the
 * table must hold exactly as many entries as the build has files. The other tests check that
 * lookups give a content type chosen by extension, refuse malformed or escaping paths, and that
 * the shell scripts table holds the bridge and notification scripts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as stored, so the comparison with the embedded copy is byte
// for byte; a file that cannot be opened reads as empty.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EmbeddedUi, ServesEveryFileOfTheInterfaceBuildUnchanged) {
  const fs::path dist = WEXACHAT_UI_DIST;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // generic_string gives forward slashes, and the leading "/" turns it into a request path, e.g.
    // dist/assets/app.js becomes "/assets/app.js".
    const std::string rel = fs::relative(entry.path(), dist).generic_string();
    const auto asset = wexachat::find_asset(wexachat::kEmbeddedUi, "/" + rel);
    ASSERT_TRUE(asset.has_value()) << rel;
    EXPECT_EQ(asset->bytes, read_file(entry.path())) << rel;
  }
  // At least three files (page, script, style) are expected, so an empty or partial build fails
  // here.
  EXPECT_EQ(files, wexachat::kEmbeddedUi.count);
  EXPECT_GE(files, 3u);
}

TEST(EmbeddedUi, EntryPageScriptAndStyleHaveTheirTypes) {
  // "/" serves the entry page, and "%61" is the percent escape of 'a', so escapes are decoded
  // before matching.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.desktop.html", "text/html; charset=utf-8"},
      {"/", "text/html; charset=utf-8"},
      {"/assets/app.js", "text/javascript; charset=utf-8"},
      {"/assets/app.css", "text/css; charset=utf-8"},
      {"/assets/%61pp.js", "text/javascript; charset=utf-8"},
  };
  for (const auto& [path, type] : cases) {
    const auto asset = wexachat::find_asset(wexachat::kEmbeddedUi, path);
    ASSERT_TRUE(asset.has_value()) << path;
    EXPECT_EQ(asset->mime_type, type) << path;
  }
}

TEST(EmbeddedUi, UnknownPathsAreNotFound) {
  // Refused: a folder path, ".." segments even when they would resolve to a real file, no leading
  // slash, empty, truncated or invalid escapes, an encoded NUL and a doubled slash.
  for (const char* path : {"/nope", "/assets/", "/assets/../index.desktop.html", "/../etc/passwd", "index.desktop.html",
                           "", "/assets/app.js%", "/assets/app.js%zz", "/%00", "//index.desktop.html"}) {
    EXPECT_FALSE(wexachat::find_asset(wexachat::kEmbeddedUi, path).has_value()) << path;
  }
}

TEST(EmbeddedUi, ContentTypesFollowTheExtension) {
  // The extension match ignores case, and a dot in a folder name is not an extension, so
  // "a.b/noext" falls back to octet-stream.
  EXPECT_EQ(wexachat::mime_type_for("a/b.PNG"), "image/png");
  EXPECT_EQ(wexachat::mime_type_for("sounds/ding.wav"), "audio/wav");
  EXPECT_EQ(wexachat::mime_type_for("x.svg"), "image/svg+xml");
  EXPECT_EQ(wexachat::mime_type_for("a.b/noext"), "application/octet-stream");
}

TEST(ShellScripts, BridgeAndNotificationScriptsAreEmbedded) {
  const auto bridge = wexachat::embedded_text(wexachat::kShellScripts, "bridge.js");
  ASSERT_TRUE(bridge.has_value());
  // The reply and event scripts call this global, so the bridge script must define it.
  EXPECT_NE(bridge->find("__WEXACHAT__"), std::string::npos);
  EXPECT_TRUE(wexachat::embedded_text(wexachat::kShellScripts, "notifications.js").has_value());
}

}  // namespace
