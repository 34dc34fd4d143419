/*
 * Builds the GTK top-level window that hosts the web view and turns its signals into
 * MainWindowEvents calls. A heap WindowState bundles the callbacks with the last content size and
 * the fullscreen flag. It is attached to the window as object data, so it is deleted with the
 * window, and every handler receives it as user data. Closing is intercepted and reported instead
 * of destroying the window. Size changes are reported in physical pixels, but only after the first
 * allocation, and Ctrl+Q, Ctrl+W and F11 are handled here.
 */
#include "main_window_gtk.h"

#include <string>

#include "app_info.h"
#include "gtk_compat.h"

namespace wexachat {
namespace {

// State shared by all handlers of one window. A last_width of 0 means no allocation has been seen
// yet.
struct WindowState {
  MainWindowEvents events;
  int last_width = 0;
  int last_height = 0;
  bool fullscreen = false;
};

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowState*>(data)->events.close_requested();
  return TRUE;  // never destroyed: closing only hides
}

void on_active_changed(GObject* window, GParamSpec*, gpointer data) {
  static_cast<WindowState*>(data)->events.focus_changed(gtk_window_is_active(GTK_WINDOW(window)));
}

void on_view_allocated(GtkWidget* view, GdkRectangle* allocation, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  int width = 0;
  int height = 0;
  compat::physical_size(view, allocation->width, allocation->height, width, height);
  if (width == state->last_width && height == state->last_height) return;  // a layout pass, not a resize
  // The first allocation is the window being created, not resized: saving it would overwrite the
  // remembered size before it is restored.
  const bool created = state->last_width == 0;
  state->last_width = width;
  state->last_height = height;
  // Example: the first allocation of 800x600 is stored silently, a later 1000x600 reports
  // resized(1000, 600), and a repeated 1000x600 returns early.
  if (!created) state->events.resized(width, height);
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  // Kept current so that F11 can choose between fullscreen and unfullscreen; returning FALSE lets
  // other handlers see the event too.
  static_cast<WindowState*>(data)->fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

// The keys of the standard application menu that a Linux window has no menu bar for.
gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  // Masking drops lock modifiers such as Caps Lock and Num Lock, so Ctrl+Q still matches with them
  // on. The exact comparison means Ctrl+Shift+Q does not match.
  const auto mods = event->state & gtk_accelerator_get_default_mod_mask();
  // Lowering the keyval lets Q typed with Caps Lock match GDK_KEY_q.
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (mods == GDK_CONTROL_MASK && key == GDK_KEY_q) {
    state->events.quit_requested();
    return TRUE;
  }
  if (mods == GDK_CONTROL_MASK && key == GDK_KEY_w) {
    // gtk_window_close emits delete-event, so Ctrl+W ends in on_delete and close_requested, the
    // same as the title-bar button.
    gtk_window_close(GTK_WINDOW(widget));
    return TRUE;
  }
  if (mods == 0 && event->keyval == GDK_KEY_F11) {
    if (state->fullscreen) gtk_window_unfullscreen(GTK_WINDOW(widget));
    else gtk_window_fullscreen(GTK_WINDOW(widget));
    return TRUE;
  }
  // Every other key reaches the web view.
  return FALSE;
}

}  // namespace

GtkWindow* create_main_window(WebKitWebView* view, MainWindowEvents events) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  // The window owns the state from the next line on; the destroy notify deletes it when the window
  // is finalised.
  auto* state = new WindowState{std::move(events)};
  g_object_set_data_full(G_OBJECT(window), "wexachat-window-state", state,
                         [](gpointer p) { delete static_cast<WindowState*>(p); });

  const std::string title(kMainWindowTitle);
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_role(window, std::string(kMainWindowLabel).c_str());
  gtk_window_set_default_size(window, kMainWindowWidth, kMainWindowHeight);
  GdkGeometry hints{};
  hints.min_width = kMainWindowMinWidth;
  hints.min_height = kMainWindowMinHeight;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_decorated(window, TRUE);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), state);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(on_active_changed), state);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), state);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), state);
  // Connected on the view rather than the window, so the reported size is the content area without
  // decorations.
  g_signal_connect(view, "size-allocate", G_CALLBACK(on_view_allocated), state);

  // The page starts loading before the window is shown.
  webkit_web_view_load_uri(view, std::string(kEntryPage).c_str());
  gtk_widget_show_all(widget);
  gtk_window_present(window);
  return window;
}

}  // namespace wexachat
