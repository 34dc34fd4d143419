// Linux desktops: the org.freedesktop.FileManager1 ShowItems call selects the item in the file
// manager; without such a service the folder is opened through xdg-open instead.
#include <string>
#include <vector>

#include "file_manager.h"
#include "process.h"
#include "system_programs.h"

namespace wexachat::platform {

namespace {

// The paths travel as positional parameters, never inside the script text.
constexpr const char* kRevealScript =
    "\"$3\" call --session --timeout 5 --dest org.freedesktop.FileManager1"
    " --object-path /org/freedesktop/FileManager1 --method org.freedesktop.FileManager1.ShowItems"
    " \"$1\" \"\" >/dev/null 2>&1 || exec \"$4\" \"$2\"";

}  // namespace

std::string file_uri(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path.native()) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
        b == '_' || b == '~' || b == '/') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[b >> 4];
      uri += kHex[b & 0xF];
    }
  }
  return uri;
}

Status reveal_in_file_manager(const std::filesystem::path& item) {
  const SystemPrograms programs = system_programs();
  // The address holds no quote after percent-encoding, so it is a safe GVariant string literal.
  const std::string items = "['" + file_uri(item) + "']";
  const std::vector<std::string> args = {"-c",      kRevealScript,   "wexachat-reveal", items,
                                         item.parent_path().string(), programs.gdbus,  programs.xdg_open};
  auto started = spawn_detached(programs.sh, args, SpawnOptions{.null_stdio = true});
  if (!started) return Status::failure(started.error());
  return Status::success();
}

Status open_with_default_app(const std::filesystem::path& file) {
  const SystemPrograms programs = system_programs();
  auto started = spawn_detached(programs.xdg_open, {file.string()}, SpawnOptions{.search_path = true});
  if (!started) return Status::failure(started.error());
  return Status::success();
}

}  // namespace wexachat::platform
