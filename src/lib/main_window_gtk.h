#pragma once
// The one main window ("main"): created from the build configuration, hosting the web view.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace wexachat {

struct MainWindowEvents {
  std::function<void()> close_requested;           // the shell hides the window
  std::function<void(bool focused)> focus_changed;
  std::function<void(int width, int height)> resized;  // content size in physical pixels
  std::function<void()> quit_requested;            // Ctrl+Q
};

// Creates, shows and focuses the window centred at its configured size, and loads the entry page.
GtkWindow* create_main_window(WebKitWebView* view, MainWindowEvents events);

}  // namespace wexachat
