#pragma once
// File download commands as the shell's command handler calls them. Arguments arrive already
// checked for presence and JSON type by the bridge.

#include "../lib/command_result.h"

namespace wexachat {

// Blocking: called on a worker thread; emits "wexachat-file-download-progress".
CommandResult desktop_download_file(const Json& args, const EventEmitter& emit);
// Main thread.
CommandResult desktop_reveal_download(const Json& args);

}  // namespace wexachat
