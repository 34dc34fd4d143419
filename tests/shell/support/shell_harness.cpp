/*
 * Supplies the process plumbing behind the shell tests: an Xvfb server on a display number it
 * picks itself, a temporary sandbox whose home, XDG and runtime directories reach each child
 * through its environment, and a Shell wrapper that spawns a binary, connects to the test host
 * socket and exchanges newline-delimited JSON requests matched by id. Teardown lists the shell's
 * descendant processes from /proc before stopping it, then waits for them or kills them. Free
 * helpers run X tools against the sandbox display, sample a screen pixel and read or write whole
 * files.
 */
#include "shell_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace wexachat::testing {
namespace {

// The pointers aim into the strings' own buffers, so items must outlive the result and stay
// unchanged; the trailing null ends the array as exec-style calls require.
std::vector<char*> c_strings(std::vector<std::string>& items) {
  std::vector<char*> out;
  for (auto& item : items) out.push_back(item.data());
  out.push_back(nullptr);
  return out;
}

// The child gets stdin from /dev/null and its stdout and stderr in freshly truncated 0600 files; a
// failed start throws with the system's error text.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& stdout_to,
            const fs::path& stderr_to, int keep_fd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stdout_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, stderr_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Duplicates keep_fd onto descriptor 3 in the child, which is how Xvfb receives its -displayfd
  // pipe.
  if (keep_fd >= 0) posix_spawn_file_actions_adddup2(&actions, keep_fd, 3);
  auto args = c_strings(argv);
  auto envp = c_strings(env);
  pid_t pid = -1;
  // posix_spawnp returns the error number itself rather than setting errno, hence strerror(rc).
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
  return pid;
}

std::vector<std::string> inherited_env() {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) out.emplace_back(*e);
  return out;
}

// The descendants of `root` (the shell's WebKit processes), read from /proc.
std::vector<pid_t> descendants(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Skips non-numeric entries such as "self".
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = read_text(entry.path() / "stat");
    // The command name in parentheses may contain spaces or brackets, so fields are read after the
    // last ')': for "123 (a b) S 45 …" that gives state 'S' and parent 45.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    pid_t ppid = 0;
    char state = 0;
    // A process that exits between listing and reading yields empty text and is skipped.
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2) children[ppid].push_back(std::stoi(name));
  }
  std::vector<pid_t> out;
  std::vector<pid_t> todo{root};
  // Walks the parent-to-children map depth first, so grandchildren and deeper levels are collected
  // too, not only direct children.
  while (!todo.empty()) {
    const pid_t pid = todo.back();
    todo.pop_back();
    for (pid_t child : children[pid]) {
      out.push_back(child);
      todo.push_back(child);
    }
  }
  return out;
}

bool alive(pid_t pid) {
  const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  // The character two places after ')' is the state; a zombie counts as gone, and a process whose
  // stat cannot be read gives empty text and so false.
  return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

// WebKit's processes end shortly after the shell; the sandbox is removed only once they have.
void wait_gone(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // One deadline is shared by every pid, so the whole call waits at most about limit before
  // killing what remains.
  for (pid_t pid : pids) {
    while (alive(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    if (alive(pid)) kill(pid, SIGKILL);
  }
}

// Asks politely with SIGTERM and reaps without blocking until grace ends, then SIGKILL and a
// blocking waitpid so no zombie is left.
void stop_process(pid_t pid, std::chrono::milliseconds grace) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

Xvfb::Xvfb() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  // Xvfb picks a free display itself and writes its number to the descriptor we hand it.
  pid_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"},
               inherited_env(), "/dev/null", "/dev/null", fds[1]);
  // Closing the parent's copy of the write end lets the read see end of file if Xvfb exits without
  // writing a number.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Reads one byte at a time until newline, end of file, or 30 s without data; the digits
  // collected become the display.
  while (poll(&p, 1, 30000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  // For example, digits "99" give the display ":99".
  display_ = ":" + number;
}

Xvfb::~Xvfb() { stop_process(pid_, 5s); }

Sandbox::Sandbox() {
  char pattern[] = "/tmp/wexachat-shell-XXXXXX";
  // mkdtemp fills in the six X's in place and creates the directory owner-only.
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
  root_ = pattern;
  for (const char* dir : {"home", "config", "data", "cache", "runtime"}) fs::create_directory(root_ / dir);
  // The runtime directory is set to owner read, write and execute only, replacing any other
  // permission bits.
  fs::permissions(runtime_dir(), fs::perms::owner_all, fs::perm_options::replace);
}

Sandbox::~Sandbox() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(root_, ec);
}

fs::path Sandbox::config_dir() const { return root_ / "config" / WEXACHAT_APP_ID; }

fs::path Sandbox::single_instance_socket() const {
  return runtime_dir() / WEXACHAT_APP_ID / (std::string(WEXACHAT_APP_ID) + "_si.sock");
}

std::map<std::string, std::string> Sandbox::environment() const {
  std::string path;
  // Directories in path_prefix come before the inherited PATH, so programs in them are found
  // first.
  for (const auto& dir : path_prefix) path += dir.string() + ":";
  path += getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
  return {
      {"PATH", path},
      {"HOME", (root_ / "home").string()},
      {"XDG_CONFIG_HOME", (root_ / "config").string()},
      {"XDG_DATA_HOME", (root_ / "data").string()},
      {"XDG_CACHE_HOME", (root_ / "cache").string()},
      {"XDG_RUNTIME_DIR", runtime_dir().string()},
      {"DISPLAY", display()},
      {"GDK_BACKEND", "x11"},
      {"LANG", "C.UTF-8"},
      // No session bus here: fail fast instead of auto-launching one per test.
      {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
      {"NO_AT_BRIDGE", "1"},
      {"WEXACHAT_TEST_HOST_SOCKET", host_socket().string()},
  };
}

Shell::Shell(const Sandbox& sandbox, std::string binary, std::map<std::string, std::string> extra_env)
    : sandbox_(sandbox) {
  auto env = sandbox.environment();
  // Extra entries replace sandbox ones; an empty value is still set, as the start-up test does
  // with DISPLAY.
  for (auto& [k, v] : extra_env) env[k] = v;
  std::vector<std::string> flat;
  for (auto& [k, v] : env) flat.push_back(k + "=" + v);
  // The counter gives every Shell in this test process its own stderr file inside the sandbox.
  static int counter = 0;
  stderr_path_ = sandbox.root() / ("shell-" + std::to_string(++counter) + ".stderr");
  pid_ = spawn({binary}, flat, "/dev/null", stderr_path_);
}

Shell::~Shell() {
  if (host_fd_ >= 0) close(host_fd_);
  // Descendants are listed before the shell is stopped, because once it exits they no longer have
  // it as parent and could not be found.
  const auto children = descendants(pid_);
  // A recorded status means the process was already reaped, so it is not signalled again.
  if (!status_) stop_process(pid_, 10s);
  wait_gone(children, 10s);
}

// A zero limit makes wait_exit check once without sleeping.
bool Shell::running() { return !wait_exit(0ms).has_value(); }

std::optional<int> Shell::wait_exit(std::chrono::milliseconds limit) {
  if (status_) return status_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A signal death maps to 128 plus the signal, so SIGKILL (9) gives 137; the result is cached
      // because the pid cannot be waited for twice.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    // The do-while guarantees at least one check even when limit is zero.
    if (limit.count() > 0) std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::optional<int> Shell::terminate(std::chrono::milliseconds limit) {
  const auto children = descendants(pid_);
  if (!status_) kill(pid_, SIGTERM);
  const auto status = wait_exit(limit);
  wait_gone(children, 10s);
  return status;
}

std::string Shell::stderr_text() const { return read_text(stderr_path_); }

void Shell::wait_until_ready(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const std::string path = sandbox_.host_socket().string();
  // Retries connecting every 50 ms until the test host accepts, the shell has exited, or the
  // deadline passes.
  while (host_fd_ < 0) {
    if (std::chrono::steady_clock::now() > deadline || !running()) {
      throw std::runtime_error("test host did not come up; stderr: " + stderr_text());
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The copy stops one byte short and addr was zero-filled, so sun_path always ends with a zero.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      host_fd_ = fd;
    } else {
      close(fd);
      std::this_thread::sleep_for(50ms);
    }
  }
  // Once connected, polls the page until it has fully loaded and the bridge object exists, under
  // the same deadline.
  while (eval("return document.readyState === 'complete' && typeof window.__WEXACHAT__ === 'object'") != true) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("page did not load");
    std::this_thread::sleep_for(50ms);
  }
}

Json Shell::request(Json message, std::chrono::milliseconds limit) {
  if (host_fd_ < 0) throw std::runtime_error("not connected to the test host");
  // Ids increase per Shell, so each reply can be matched to the latest request.
  message["id"] = ++next_id_;
  const std::string line = message.dump() + "\n";
  // Loops because send may write only part of the line; MSG_NOSIGNAL turns a closed peer into an
  // error instead of SIGPIPE.
  for (size_t sent = 0; sent < line.size();) {
    const ssize_t n = send(host_fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("test host connection lost");
    sent += static_cast<size_t>(n);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      // Parsing here throws on a malformed reply line.
      Json reply = Json::parse(buffer_.substr(0, newline));
      buffer_.erase(0, newline + 1);
      if (reply["id"] != next_id_) continue;  // a late answer to an earlier, timed-out request
      if (!reply["ok"].get<bool>()) throw std::runtime_error("page error: " + reply["error"].get<std::string>());
      return reply["value"];
    }
    // The remaining time is recomputed on each pass, so the total wait stays within limit however
    // many partial reads occur.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{host_fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      throw std::runtime_error("no answer from the test host in time");
    }
    char chunk[65536];
    // One chunk may hold several replies or part of one; leftovers stay in buffer_ for the next
    // pass or request.
    const ssize_t n = recv(host_fd_, chunk, sizeof chunk, 0);
    if (n <= 0) throw std::runtime_error("test host connection closed; stderr: " + stderr_text());
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

Json Shell::eval(const std::string& body, std::chrono::milliseconds limit) {
  return request({{"eval", body}}, limit);
}

Json Shell::window() { return request({{"window", true}}, 10s); }

std::string run_tool(const Sandbox& sandbox, const std::vector<std::string>& argv) {
  auto env = inherited_env();
  env.push_back("DISPLAY=" + sandbox.display());
  // Every call in a sandbox reuses and truncates the same output file; the tool's exit status is
  // ignored and only its stdout is returned.
  const fs::path out = sandbox.root() / "tool.out";
  const pid_t pid = spawn(argv, env, out, "/dev/null");
  int status = 0;
  waitpid(pid, &status, 0);
  return read_text(out);
}

std::optional<uint32_t> screen_pixel(const Sandbox& sandbox, int x, int y) {
  Display* display = XOpenDisplay(sandbox.display().c_str());
  if (!display) return std::nullopt;
  std::optional<uint32_t> colour;
  // Grabs a 1 × 1 image of the root window at x, y and keeps the low 24 bits of the pixel; an
  // unopenable display or failed grab gives nullopt.
  if (XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap)) {
    colour = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return colour;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file yields an empty string rather than an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_text(const fs::path& path, const std::string& text) {
  // Creates missing parent directories first, so tests can write config files before the shell has
  // made its directory.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace wexachat::testing
