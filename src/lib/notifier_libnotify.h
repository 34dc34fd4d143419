#pragma once
// Desktop notifications through the freedesktop notification service (libnotify).

#include <string>

namespace wexachat {

class Notifier {
 public:
  explicit Notifier(const std::string& app_name);
  // Linux notification services ask no permission: "granted" once libnotify is ready.
  std::string permission() const;
  // Posts on a background thread, so a slow or missing service never holds the main loop.
  void send(const std::string& title, const std::string& body);

 private:
  bool ready_ = false;
};

}  // namespace wexachat
