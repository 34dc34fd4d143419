#pragma once
// Release version comparison: dotted decimal numbers, an optional pre-release after "-", build
// metadata after "+" ignored.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace wexachat::updater {

struct ParsedVersion {
  std::vector<std::uint64_t> numbers;  // never empty
  bool prerelease = false;
};

enum class VersionOrder { Greater, Equal, Less, Unparseable };

std::optional<ParsedVersion> parse(std::string_view text);
// Greater: a is newer than b.
VersionOrder compare_versions(std::string_view a, std::string_view b);

// Trims white space and removes every leading "v"/"V".
std::string_view strip_version_prefix(std::string_view text);

}  // namespace wexachat::updater
