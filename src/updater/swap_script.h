#pragma once
// The detached script that replaces the running bundle once the application has quit.

#include <string>

#include "platform/system_programs.h"

namespace wexachat::updater {

// $1 the application's process id, $2 the running bundle, $3 the new bundle.
extern const char* const kSwapScript;

// The script with the programs' paths; with the default programs it is kSwapScript itself.
std::string swap_script(const platform::SystemPrograms& programs);

}  // namespace wexachat::updater
