/*
 * Parses version text into its dotted numbers and a pre-release flag, and compares two versions
 * parsed this way. strip_version_prefix runs first here and is also used on its own by the update
 * check.
 */
#include "version_compare.h"

#include <algorithm>

#include "platform/text.h"

namespace wexachat::updater {

std::string_view strip_version_prefix(std::string_view text) {
  text = platform::trim_space(text);
  while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  return text;
}

std::optional<ParsedVersion> parse(std::string_view text) {
  text = strip_version_prefix(text);
  ParsedVersion version;
  std::string_view core = text;
  // Only the first '-' or '+' counts: "2.0.3-" has nothing after the dash and is no pre-release,
  // and in "2.0+meta-data" the plus comes first, so the dash is never seen.
  if (const auto mark = text.find_first_of("-+"); mark != std::string_view::npos) {
    core = text.substr(0, mark);
    version.prerelease = text[mark] == '-' && mark + 1 < text.size();
  }
  std::size_t start = 0;
  while (true) {
    const auto dot = core.find('.', start);
    const std::string_view piece = core.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Digits only: no sign, so the header parser's "+" must be refused here.
    if (piece.empty() || piece.front() == '+') return std::nullopt;
    const auto number = platform::parse_u64_header(piece);
    if (!number) return std::nullopt;
    version.numbers.push_back(*number);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return version;
}

VersionOrder compare_versions(std::string_view a, std::string_view b) {
  auto left = parse(a);
  if (!left) return VersionOrder::Unparseable;
  auto right = parse(b);
  if (!right) return VersionOrder::Unparseable;
  // The shorter list is padded with zeros, so 2.0 against 2.0.0 compares [2,0,0] with [2,0,0].
  // Pieces compare as numbers, so 2.10 beats 2.9. Pre-release labels are never compared, only the
  // flag.
  const std::size_t length = std::max(left->numbers.size(), right->numbers.size());
  left->numbers.resize(length, 0);
  right->numbers.resize(length, 0);
  for (std::size_t i = 0; i < length; ++i) {
    if (left->numbers[i] != right->numbers[i]) {
      return left->numbers[i] > right->numbers[i] ? VersionOrder::Greater : VersionOrder::Less;
    }
  }
  if (left->prerelease == right->prerelease) return VersionOrder::Equal;
  return left->prerelease ? VersionOrder::Less : VersionOrder::Greater;
}

}  // namespace wexachat::updater
