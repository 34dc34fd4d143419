/*
 * Implements Platform on GTK 3 and WebKitGTK over the window and web view passed to attach. Before
 * attach, window calls do nothing, the focus query answers nothing and describe answers null.
 * Other threads reach the main loop through post_to_main, which queues heap-held tasks on GLib.
 * quit and run_loop share running_ and quit_requested_, so a quit that comes before the loop
 * starts makes run_loop return at once. Page evaluation carries its callback in a heap Evaluation
 * to the async finish handler, and notifications go to the optional Notifier.
 */
#include "platform_gtk.h"

#include <algorithm>

#include "external_url.h"
#include "gtk_compat.h"

namespace wexachat {
namespace {

// Each task runs once; G_SOURCE_REMOVE drops the source, and delete_task then frees the heap copy.
gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// A heap box that carries the callback through the async call's gpointer.
struct Evaluation {
  std::function<void(bool, const std::string&)> done;
};

void evaluation_finished(GObject* source, GAsyncResult* result, gpointer data) {
  // Taking ownership at once frees the box on every return path.
  std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    evaluation->done(false, error ? error->message : "evaluation failed");
    g_clear_error(&error);
    return;
  }
  // Undefined becomes the text "null". For example, a body returning 42 answers "42", and one
  // returning nothing answers "null".
  gchar* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
  evaluation->done(true, json ? json : "null");
  g_free(json);
  g_object_unref(value);
}

}  // namespace

void GtkPlatform::attach(GtkWindow* window, WebKitWebView* view) {
  window_ = window;
  view_ = view;
}

int GtkPlatform::run_loop() {
  // A quit that came before the loop started could not call gtk_main_quit, so the loop is skipped
  // and the stored code is returned.
  if (quit_requested_) return exit_code_;
  running_ = true;
  gtk_main();
  running_ = false;
  return exit_code_;
}

std::optional<bool> GtkPlatform::main_window_is_focused() {
  if (!window_) return std::nullopt;
  // A hidden window counts as not focused, even when GTK still reports it as active.
  return gtk_window_is_active(window_) && gtk_widget_get_visible(GTK_WIDGET(window_));
}

void GtkPlatform::show_window() {
  if (window_) gtk_widget_show(GTK_WIDGET(window_));
}

void GtkPlatform::hide_window() {
  if (window_) gtk_widget_hide(GTK_WIDGET(window_));
}

void GtkPlatform::unminimize_window() {
  if (window_) gtk_window_deiconify(window_);
}

void GtkPlatform::focus_window() {
  if (window_) compat::present(window_);
}

void GtkPlatform::minimize_window() {
  if (window_) gtk_window_iconify(window_);
}

void GtkPlatform::toggle_maximize_window() {
  if (!window_) return;
  if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
  else gtk_window_maximize(window_);
}

void GtkPlatform::close_window() {
  if (window_) gtk_window_close(window_);
}

void GtkPlatform::start_window_drag() {
  if (!window_) return;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return;
  int x = 0;
  int y = 0;
  // The drag starts from the pointer's current position in root-window coordinates, as if button 1
  // were pressed there.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window_, 1, x, y, GDK_CURRENT_TIME);
}

void GtkPlatform::request_user_attention() {
  // The urgency hint is the X11/Wayland counterpart of a single informational bounce.
  if (window_) gtk_window_set_urgency_hint(window_, TRUE);
}

void GtkPlatform::clear_user_attention() {
  if (window_) gtk_window_set_urgency_hint(window_, FALSE);
}

void GtkPlatform::set_window_inner_size(WindowSize size) {
  if (!window_) return;
  // std::max keeps the divisor at least 1. Example: 1600x1200 physical pixels at scale 2 become a
  // logical resize to 800x600; odd sizes round down.
  const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
  gtk_window_resize(window_, static_cast<int>(size.width) / scale, static_cast<int>(size.height) / scale);
}

void GtkPlatform::run_page_script(const std::string& script) {
  if (view_) compat::run_script(view_, script);
}

void GtkPlatform::evaluate_in_page(const std::string& function_body,
                                   std::function<void(bool ok, const std::string& result)> done) {
  // Without a view, the callback is called at once, before this method returns.
  if (!view_) return done(false, "no page");
  // The Evaluation allocated here is freed in evaluation_finished.
  webkit_web_view_call_async_javascript_function(view_, function_body.data(), static_cast<gssize>(function_body.size()),
                                                 nullptr, nullptr, nullptr, nullptr, evaluation_finished,
                                                 new Evaluation{std::move(done)});
}

Json GtkPlatform::describe_main_window() {
  if (!window_) return nullptr;
  GtkWidget* widget = GTK_WIDGET(window_);
  GtkAllocation allocation{};
  gtk_widget_get_allocation(GTK_WIDGET(view_), &allocation);
  int width = 0;
  int height = 0;
  compat::physical_size(GTK_WIDGET(view_), allocation.width, allocation.height, width, height);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  // With no GdkWindow yet, the state is empty, so minimized reads false.
  const auto state = gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
  return {
      {"title", gtk_window_get_title(window_) ? gtk_window_get_title(window_) : ""},
      {"visible", static_cast<bool>(gtk_widget_get_visible(widget))},
      {"focused", static_cast<bool>(gtk_window_is_active(window_))},
      {"minimized", (state & GDK_WINDOW_STATE_ICONIFIED) != 0},
      {"maximized", static_cast<bool>(gtk_window_is_maximized(window_))},
      {"urgent", static_cast<bool>(gtk_window_get_urgency_hint(window_))},
      {"width", width},
      {"height", height},
  };
}

// The heap copy of the task is freed by delete_task, whether or not the task ran.
void GtkPlatform::post_to_main(std::function<void()> task) {
  // Always queued (never run in place): a caller on another thread must not end up running GTK code
  // itself while the loop is not yet running.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), delete_task);
}

void GtkPlatform::quit(int code) {
  exit_code_ = code;
  quit_requested_ = true;
  // When the loop is not running, only the flags change, and run_loop reads them later.
  if (running_) gtk_main_quit();
}

// The address goes to xdg-open as a single argument, with no shell, so shell characters in it are
// not interpreted.
std::optional<std::string> GtkPlatform::open_url(const std::string& url) { return spawn_detached({"xdg-open", url}); }

// Without a notifier, the answer is "denied" and send_notification does nothing.
std::string GtkPlatform::notification_permission() { return notifier_ ? notifier_->permission() : "denied"; }

void GtkPlatform::send_notification(const std::string& title, const std::string& body) {
  if (notifier_) notifier_->send(title, body);
}

}  // namespace wexachat
