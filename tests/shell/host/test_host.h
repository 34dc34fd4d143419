#pragma once
// Test-only: lets a test drive the real shell. Listens on a Unix-domain socket (path from the
// environment, inside a directory only the user can enter) for newline-delimited JSON requests:
//   {"id": n, "eval": "<async function body>"}  → {"id": n, "ok": true, "value": <JSON result>}
//   {"id": n, "window": true}                   → {"id": n, "ok": true, "value": {title, visible, ...}}
// Errors answer {"id": n, "ok": false, "error": "..."}. Never part of the shipped `wexachat`.

#include <string>

#include "platform.h"

namespace wexachat::testing {

// Answers the error text when the host cannot listen.
std::string start_test_host(const std::string& socket_path, Platform& platform);

}  // namespace wexachat::testing
