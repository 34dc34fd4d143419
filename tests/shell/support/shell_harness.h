#pragma once
// Functional-test harness: an Xvfb of its own, a throw-away home (HOME and XDG folders), and the
// shell started inside it, driven through the test host socket.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace wexachat::testing {

using Json = nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A private X server on a free display, stopped with the object.
class Xvfb {
 public:
  Xvfb();
  ~Xvfb();
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Temporary home folders plus the X server; every shell started in it shares them.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  std::map<std::string, std::string> environment() const;
  const fs::path& root() const { return root_; }
  fs::path config_dir() const;  // the app's per-user configuration folder
  fs::path runtime_dir() const { return root_ / "runtime"; }
  fs::path single_instance_socket() const;
  fs::path host_socket() const { return runtime_dir() / "test-host.sock"; }
  const std::string& display() const { return xvfb_.display(); }
  // Folders put in front of PATH for shells started afterwards (stand-in programs).
  std::vector<fs::path> path_prefix;

 private:
  fs::path root_;
  Xvfb xvfb_;
};

// One process of the shell.
class Shell {
 public:
  // `binary` defaults to the test shell (with the test host); WEXACHAT_SHELL is the shipped one.
  explicit Shell(const Sandbox& sandbox, std::string binary = WEXACHAT_TEST_SHELL,
                 std::map<std::string, std::string> extra_env = {});
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit status, or nothing when the process is still running after `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit);
  // Asks the shell to quit (SIGTERM, as a session logout does) and waits for it.
  std::optional<int> terminate(std::chrono::milliseconds limit = 15s);
  std::string stderr_text() const;

  // Connects to the test host and waits until the page has loaded with the bridge in place.
  void wait_until_ready(std::chrono::milliseconds limit = 60s);
  // Runs `body` as an async function in the page; throws std::runtime_error with the page's error.
  Json eval(const std::string& body, std::chrono::milliseconds limit = 30s);
  // The main window as GTK reports it (title, visible, focused, width, height, urgent...).
  Json window();

 private:
  Json request(Json message, std::chrono::milliseconds limit);
  const Sandbox& sandbox_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  fs::path stderr_path_;
  int host_fd_ = -1;
  std::string buffer_;
  int next_id_ = 0;
};

// Polls `pred` until it holds or `limit` passes.
template <typename Pred>
bool eventually(Pred pred, std::chrono::milliseconds limit = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// Runs a program (X tools) with the sandbox's display; answers its standard output.
std::string run_tool(const Sandbox& sandbox, const std::vector<std::string>& argv);

// The colour (0xRRGGBB) of one pixel of the screen, or nothing when the display cannot be read.
std::optional<uint32_t> screen_pixel(const Sandbox& sandbox, int x, int y);

std::string read_text(const fs::path& path);
void write_text(const fs::path& path, const std::string& text);

}  // namespace wexachat::testing
