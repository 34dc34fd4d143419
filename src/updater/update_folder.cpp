/*
 * Resolves the update package folder as WexaChatUpdate under $TMPDIR, falling back to /tmp when
 * TMPDIR is unset or empty.
 */
#include "update_folder.h"

#include <cstdlib>

namespace wexachat::updater {

std::filesystem::path temporary_directory() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
  return "/tmp";
}

std::filesystem::path update_folder() { return temporary_directory() / "WexaChatUpdate"; }

}  // namespace wexachat::updater
