// Placeholder until file downloads land; every command fails with a clear message.
#include "download_commands.h"

namespace wexachat {
CommandResult desktop_download_file(const Json&, const EventEmitter&) { return CommandResult::failure("下载功能尚未就绪"); }
CommandResult desktop_reveal_download(const Json&) { return CommandResult::failure("下载功能尚未就绪"); }
}  // namespace wexachat
