// Placeholder until the updater lands; every command fails with a clear message.
#include "update_commands.h"

namespace wexachat {
CommandResult desktop_update_check(const Json&) { return CommandResult::failure("更新功能尚未就绪"); }
CommandResult desktop_update_download(const Json&, const UpdateState&, const EventEmitter&) {
  return CommandResult::failure("更新功能尚未就绪");
}
CommandResult desktop_update_install(const Json&, const std::function<void(int)>&) {
  return CommandResult::failure("更新功能尚未就绪");
}
void cleanup_old_installers(const std::string&) {}
}  // namespace wexachat
