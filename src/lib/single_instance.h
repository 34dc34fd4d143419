#pragma once
// One running copy per user: the first copy listens on a Unix-domain socket; a later copy hands
// its arguments and working directory over and exits. The socket lives in a directory that only
// the user can enter, and the listener accepts only peers running as the same user.

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace wexachat {

struct PrivateDir {
  std::string path;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Creates (0700) or checks the per-user directory for the socket: $XDG_RUNTIME_DIR/<app_id> when
// that runtime directory is private to the user, else /tmp/<app_id>-<uid>. A directory that is a
// symlink, is owned by someone else or is open to others is refused.
PrivateDir single_instance_dir(const std::string& app_id);
PrivateDir ensure_private_dir(const std::string& path);

struct Handover {
  std::vector<std::string> args;
  std::string cwd;
};
std::string encode_handover(const Handover& handover);
// Nothing (and the reason in `error`) when the message is not a handover.
bool decode_handover(const std::string& text, Handover& out, std::string& error);

enum class Claim { Primary, HandedOver };

class SingleInstance {
 public:
  using Callback = std::function<void(const Handover&)>;  // called on the listener thread

  SingleInstance(std::string app_id, Callback on_second_launch);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Hands over to a running copy, or becomes the running copy and starts listening. Failures are
  // written to standard error and leave this copy running normally.
  Claim claim(const Handover& self);
  // Stops listening and removes the socket (only when this copy created it).
  void release();

  const std::string& socket_path() const { return socket_path_; }

 private:
  void listen_loop();
  void serve_one(int client);

  std::string app_id_;
  Callback on_second_launch_;
  std::string socket_path_;
  int listen_fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread listener_;
};

}  // namespace wexachat
