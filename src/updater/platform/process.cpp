/*
 * Starts programs with posix_spawn from an argument vector, never through a shell. The private
 * start builds argv and the spawn attributes. run_and_wait then blocks on waitpid for the exit
 * status, while spawn_detached hands the child to a detached thread that reaps it.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "files.h"

extern char** environ;

namespace wexachat::platform {

namespace {

Result<int> start(const std::string& program, const std::vector<std::string>& args, const SpawnOptions& options) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  // argv[0] is the program text itself; the pointers stay valid because program and args outlive
  // the spawn call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.null_stdio) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  sigset_t empty;
  sigemptyset(&empty);
  // An empty mask means the child blocks no signals, whatever the calling thread blocks.
  posix_spawnattr_setsigmask(&attr, &empty);
  // Children start with default handling of SIGPIPE whatever the shell ignores.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  if (options.new_process_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Process group 0 puts the child in a new group whose id is its own process id.
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = 0;
  const int rc = options.search_path ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                                     : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number directly instead of setting errno.
  if (rc != 0) return Result<int>::failure(system_error_text(rc));
  return static_cast<int>(pid);
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // Retries after an interruption by a signal; any other wait failure gives -1.
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

Result<bool> run_and_wait(const std::string& program, const std::vector<std::string>& args,
                          const SpawnOptions& options) {
  auto pid = start(program, args, options);
  if (!pid) return Result<bool>::failure(pid.error());
  const int status = wait_for(*pid);
  // A child killed by a signal, or a failed wait, gives false just like a non-zero exit code.
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Result<int> spawn_detached(const std::string& program, const std::vector<std::string>& args,
                           const SpawnOptions& options) {
  auto pid = start(program, args, options);
  if (!pid) return pid;
  // The waiting thread keeps the finished child from lingering as a zombie.
  std::thread([child = *pid] { wait_for(child); }).detach();
  return pid;
}

}  // namespace wexachat::platform
