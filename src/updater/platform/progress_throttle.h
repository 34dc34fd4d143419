#pragma once
// Limits progress events to one per interval; the first block always gets one.

#include <chrono>

namespace wexachat::platform {

class ProgressThrottle {
 public:
  explicit ProgressThrottle(std::chrono::milliseconds interval)
      : interval_(interval), last_(std::chrono::steady_clock::now() - std::chrono::seconds(1)) {}

  // True when an event is due now; the event time is then moved to now.
  bool due() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < interval_) return false;
    last_ = now;
    return true;
  }

 private:
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace wexachat::platform
