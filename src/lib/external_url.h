#pragma once
// Rules for addresses handed to the system browser, and the launch of the opener program.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wexachat {

inline constexpr std::string_view kOnlyHttpUrls = "only http/https URLs can be opened";

struct CheckedUrl {
  std::string url;    // trimmed address when accepted
  std::string error;  // kOnlyHttpUrls when refused
  bool ok() const { return error.empty(); }
};

// Trims Unicode white space, then accepts "https://…" or "http://…" (case-sensitive).
CheckedUrl check_external_url(std::string_view raw);

// Starts `argv` (argv[0] looked up in PATH) without a shell and without waiting for it.
// Answers the system's error text when the program cannot be started.
std::optional<std::string> spawn_detached(const std::vector<std::string>& argv);

}  // namespace wexachat
