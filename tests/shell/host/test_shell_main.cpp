// The shell with the test host switched on: same library and start-up as `wexachat`, plus a
// socket through which tests run scripts in the page. Built for tests only.

#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "test_host.h"

int main() {
  const char* socket = std::getenv("WEXACHAT_TEST_HOST_SOCKET");
  wexachat::RunHooks hooks;
  hooks.on_started = [socket](wexachat::ShellContext& app) {
    if (!socket) return;
    const std::string error = wexachat::testing::start_test_host(socket, app.platform);
    if (!error.empty()) std::fprintf(stderr, "test host: %s\n", error.c_str());
  };
  wexachat::run(hooks);
}
