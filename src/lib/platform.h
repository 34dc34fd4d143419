#pragma once
// What the shell needs from the desktop it runs on. One implementation per desktop toolkit
// (platform_gtk.cpp here); everything above this interface is toolkit-free.

#include <functional>
#include <optional>
#include <string>

#include "command_result.h"
#include "window_size.h"

namespace wexachat {

class Platform {
 public:
  virtual ~Platform() = default;

  // The main window. Every operation does nothing when the window does not exist (yet).
  virtual bool has_main_window() = 0;
  // Nothing when the question cannot be answered.
  virtual std::optional<bool> main_window_is_focused() = 0;
  virtual void show_window() = 0;
  virtual void hide_window() = 0;
  virtual void unminimize_window() = 0;
  virtual void focus_window() = 0;
  virtual void minimize_window() = 0;
  virtual void toggle_maximize_window() = 0;
  // Asks the window to close the way the user's close button does (the shell then hides it).
  virtual void close_window() = 0;
  virtual void start_window_drag() = 0;
  // The informational kind: draws the eye once, does not insist until activated.
  virtual void request_user_attention() = 0;
  virtual void set_window_inner_size(WindowSize physical_pixels) = 0;

  // Runs a script in the page of the main window. Main thread only.
  virtual void run_page_script(const std::string& script) = 0;

  // Runs `function_body` as the body of an async function in the page and hands its result to
  // `done` as JSON text (ok) or an error text. Main thread. Used by the test host.
  virtual void evaluate_in_page(const std::string& function_body,
                                std::function<void(bool ok, const std::string& result)> done) = 0;
  // The main window as the desktop sees it (visible, focused, size...). Used by the test host.
  virtual Json describe_main_window() = 0;

  // Queues a task for the main loop. Safe from any thread.
  virtual void post_to_main(std::function<void()> task) = 0;
  // Ends the main loop; the process exits with `code`.
  virtual void quit(int code) = 0;

  // Opens a web address in the user's browser; answers the system error text on failure.
  virtual std::optional<std::string> open_url(const std::string& url) = 0;

  // "granted", "denied" or "prompt", as the desktop's notification service answers.
  virtual std::string notification_permission() = 0;
  // Posts a desktop notification; failures are not reported.
  virtual void send_notification(const std::string& title, const std::string& body) = 0;
};

}  // namespace wexachat
