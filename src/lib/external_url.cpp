/*
 * Checks that a URL may be opened outside the shell, and starts programs without waiting for them.
 * A failure comes back as a message string rather than an exception.
 */
#include "external_url.h"

#include <glib.h>

#include "unicode_space.h"

namespace wexachat {

CheckedUrl check_external_url(std::string_view raw) {
  const std::string_view url = trim_unicode_space(raw);
  if (url.starts_with("https://") || url.starts_with("http://")) return {std::string(url), {}};
  return {{}, std::string(kOnlyHttpUrls)};
}

std::optional<std::string> spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return "no program given";
  std::vector<char*> raw;
  raw.reserve(argv.size() + 1);
  // g_spawn_async takes non-const pointers. The strings stay owned by argv for the whole call.
  for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
  raw.push_back(nullptr);
  GError* error = nullptr;
  // Without DO_NOT_REAP_CHILD GLib reaps the child itself, so no zombie is left behind.
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL);
  if (g_spawn_async(nullptr, raw.data(), nullptr, flags, nullptr, nullptr, nullptr, &error)) return std::nullopt;
  std::string message = error ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

}  // namespace wexachat
