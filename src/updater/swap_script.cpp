/*
 * Builds the shell script that swaps an application bundle. The script waits for the old process,
 * moves the old bundle to a backup and copies the new one in. It restores the backup if the copy
 * fails, then clears quarantine and reopens the bundle. swap_script replaces its three fixed
 * program paths with configured ones, each turned into one shell word.
 */
#include "swap_script.h"

#include <string_view>

namespace wexachat::updater {

// The wait lasts at most 150 polls of 0.2 s, which is 30 s, after which the swap goes ahead
// anyway.
const char* const kSwapScript = R"(
PID="$1"; OLD="$2"; NEW="$3"; BACKUP="$OLD.wexachat-old"
i=0
while kill -0 "$PID" 2>/dev/null && [ "$i" -lt 150 ]; do sleep 0.2; i=$((i+1)); done
rm -rf "$BACKUP"
if mv "$OLD" "$BACKUP"; then
  if /usr/bin/ditto "$NEW" "$OLD"; then
    rm -rf "$BACKUP"
  else
    rm -rf "$OLD"
    mv "$BACKUP" "$OLD"
  fi
fi
/usr/bin/xattr -dr com.apple.quarantine "$OLD" 2>/dev/null
/usr/bin/open "$OLD"
)";

namespace {

// A path as one shell word: unchanged when it holds only plain characters, else single-quoted.
std::string shell_word(std::string_view path) {
  // An empty path is never plain, so it becomes '' and still counts as one word.
  bool plain = !path.empty();
  for (const char c : path) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                    c == '.' || c == '_' || c == '-';
    plain = plain && ok;
  }
  if (plain) return std::string(path);
  std::string quoted = "'";
  // Each ' becomes '\'', which closes the quote, adds an escaped quote and reopens it: /tmp/it's
  // here/ditto becomes '/tmp/it'\''s here/ditto'.
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  // The search resumes past the inserted text, so a replacement that contains the pattern is not
  // replaced again.
  for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

std::string swap_script(const platform::SystemPrograms& programs) {
  std::string script = kSwapScript;
  // The trailing space in the pattern ties the match to the program as the script invokes it.
  replace_all(script, "/usr/bin/ditto ", shell_word(programs.ditto) + " ");
  replace_all(script, "/usr/bin/xattr ", shell_word(programs.xattr) + " ");
  replace_all(script, "/usr/bin/open ", shell_word(programs.open) + " ");
  return script;
}

}  // namespace wexachat::updater
