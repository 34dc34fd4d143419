/*
 * Declares the GTK implementation of Platform. The expected setup is: construct, optionally call
 * set_notifier, call attach with the window and view, then call run_loop on the main thread.
 * clear_user_attention is an extra, GTK-only call that removes the urgency hint set by
 * request_user_attention.
 */
#pragma once
// The Platform on GTK 3 and WebKitGTK.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "notifier_libnotify.h"
#include "platform.h"

namespace wexachat {

class GtkPlatform final : public Platform {
 public:
  GtkPlatform() = default;

  // Replaces, and so destroys, any notifier set earlier.
  void set_notifier(std::unique_ptr<Notifier> notifier) { notifier_ = std::move(notifier); }
  // Only the pointers are stored, without taking a reference, so the window and view must outlive
  // their use here.
  void attach(GtkWindow* window, WebKitWebView* view);
  // Runs the main loop until quit; answers the exit code.
  int run_loop();

  // True only once attach has been given a non-null window.
  bool has_main_window() override { return window_ != nullptr; }
  std::optional<bool> main_window_is_focused() override;
  void show_window() override;
  void hide_window() override;
  void unminimize_window() override;
  void focus_window() override;
  void minimize_window() override;
  void toggle_maximize_window() override;
  void close_window() override;
  void start_window_drag() override;
  void request_user_attention() override;
  void clear_user_attention();
  void set_window_inner_size(WindowSize physical_pixels) override;
  void run_page_script(const std::string& script) override;
  void evaluate_in_page(const std::string& function_body,
                        std::function<void(bool ok, const std::string& result)> done) override;
  Json describe_main_window() override;
  void post_to_main(std::function<void()> task) override;
  void quit(int code) override;
  std::optional<std::string> open_url(const std::string& url) override;
  std::string notification_permission() override;
  void send_notification(const std::string& title, const std::string& body) override;

 private:
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<Notifier> notifier_;
  // Returned by run_loop; it is 0 unless quit set another code.
  int exit_code_ = 0;
  // True only while gtk_main is running, so quit knows whether gtk_main_quit may be called.
  bool running_ = false;
  // Remembers a quit that happened before or outside the loop.
  bool quit_requested_ = false;
};

}  // namespace wexachat
