/*
 * FakePlatform stands in for Platform: window operations become short strings in calls, page
 * scripts, opened addresses and notifications go into their vectors, and tests set window, focused
 * and open_error to choose what the shell sees. post_to_main only queues its task under a mutex;
 * nothing runs until the test calls pump_until, which runs the queued tasks on the test thread,
 * the way a main loop would. A command whose result is posted to the main loop therefore needs a
 * pump before its reply or event appears in scripts.
 */
#pragma once
// A Platform that records what the shell asks of it; tasks posted to the main loop queue up until
// the test pumps them.

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform.h"

namespace wexachat::testing {

class FakePlatform : public Platform {
 public:
  bool window = true;
  // nullopt stands for focus that cannot be told; the bridge tests treat it like unfocused.
  std::optional<bool> focused = false;
  std::vector<std::string> calls;     // window operations, in order
  std::vector<std::string> scripts;   // scripts run in the page, in order
  std::vector<std::string> opened;    // addresses handed to the browser
  std::optional<std::string> open_error;
  std::vector<std::pair<std::string, std::string>> notifications;

  bool has_main_window() override { return window; }
  std::optional<bool> main_window_is_focused() override { return focused; }
  void show_window() override { calls.push_back("show"); }
  void hide_window() override { calls.push_back("hide"); }
  void unminimize_window() override { calls.push_back("unminimize"); }
  void focus_window() override { calls.push_back("focus"); }
  void minimize_window() override { calls.push_back("minimize"); }
  void toggle_maximize_window() override { calls.push_back("toggle_maximize"); }
  void close_window() override { calls.push_back("close"); }
  void start_window_drag() override { calls.push_back("drag"); }
  void request_user_attention() override { calls.push_back("attention"); }
  // format_window_size gives the text after "size ", so a resize can be checked as a single entry
  // in calls.
  void set_window_inner_size(WindowSize s) override { calls.push_back("size " + format_window_size(s)); }
  void run_page_script(const std::string& script) override { scripts.push_back(script); }
  void evaluate_in_page(const std::string&, std::function<void(bool, const std::string&)> done) override {
    // Answers at once with a failure and "no page", so callers go straight down their error path.
    done(false, "no page");
  }
  // A null description, since there is no real window to report on.
  Json describe_main_window() override { return nullptr; }
  void post_to_main(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  void quit(int code) override { calls.push_back("quit " + std::to_string(code)); }
  std::optional<std::string> open_url(const std::string& url) override {
    // The address is recorded even when open_error is set, so tests can see a failing open was
    // tried.
    opened.push_back(url);
    return open_error;
  }
  std::string notification_permission() override { return "granted"; }
  void send_notification(const std::string& title, const std::string& body) override {
    notifications.emplace_back(title, body);
  }

  // Runs queued main-loop tasks until `done()` holds or the time is up.
  template <typename Pred>
  bool pump_until(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Swapping takes the whole queue while locked and runs the tasks after the lock is released,
      // so a task can post more work without deadlock; that work runs in the next round.
      std::deque<std::function<void()>> ready;
      {
        std::lock_guard lock(mutex_);
        ready.swap(queue_);
      }
      // Sleeps 5 ms when nothing is queued rather than spinning on the lock.
      if (ready.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      for (auto& task : ready) task();
    }
    // true only once done() holds; a timeout gives false.
    return true;
  }
  void pump() {
    pump_until([] { return false; }, std::chrono::milliseconds(0));
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace wexachat::testing
