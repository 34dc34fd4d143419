/*
 * Wraps the WebKitGTK and GTK calls whose form depends on the library version or the display
 * backend, so callers see one signature. Script messages are reduced to plain strings. Compositing
 * is turned off when no GPU render node is found. Scripts run without waiting, through whichever
 * evaluation call the headers offer. Windows are raised with an X11 server timestamp where
 * possible, and logical sizes are scaled to physical pixels.
 */
#include "gtk_compat.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace wexachat::compat {

std::optional<std::string> script_message_text(gpointer signal_argument) {
  // API 4.1 hands over a WebKitJavascriptResult (deprecated since 2.40 but still what the signal
  // carries); the 6.0 API hands over the JSCValue itself.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSCValue* value = webkit_javascript_result_get_js_value(static_cast<WebKitJavascriptResult*>(signal_argument));
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!value || !jsc_value_is_string(value)) return std::nullopt;
  gchar* text = jsc_value_to_string(value);
  // The text is copied into the std::string before it is freed; a null result becomes an empty
  // string.
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

void choose_compositing(WebKitSettings* settings) {
  bool render_node = false;
  if (GDir* dir = g_dir_open("/dev/dri", 0, nullptr)) {
    while (const gchar* name = g_dir_read_name(dir)) render_node = render_node || g_str_has_prefix(name, "renderD");
    g_dir_close(dir);
  }
  if (!render_node) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

void run_script(WebKitWebView* view, const std::string& script) {
#if WEBKIT_CHECK_VERSION(2, 40, 0)
  // No cancellable and no callback, so the result is discarded and nothing waits for it.
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
#else
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  webkit_web_view_run_javascript(view, script.c_str(), nullptr, nullptr, nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
#endif
}

void present(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk && GDK_IS_X11_WINDOW(gdk)) {
    gtk_window_present_with_time(window, gdk_x11_get_server_time(gdk));
    return;
  }
#endif
  gtk_window_present(window);
}

void physical_size(GtkWidget* widget, int width, int height, int& out_width, int& out_height) {
  const int scale = gtk_widget_get_scale_factor(widget);
  // For example, a 400x300 allocation at scale factor 2 gives 800x600.
  out_width = width * scale;
  out_height = height * scale;
}

}  // namespace wexachat::compat
