#pragma once
// GTK and WebKitGTK differences between versions and environments, kept in one place.

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace wexachat::compat {

// The text of a message posted to a script message handler (the signal's argument type differs
// between WebKit API versions).
std::optional<std::string> script_message_text(gpointer signal_argument);

// Turns GPU compositing off where the system has no GPU render node: on software GL (llvmpipe)
// compositing compiles shaders on the CPU and doubles the web process's work before the first paint.
void choose_compositing(WebKitSettings* settings);

// Runs a script in the main world of the page without waiting for its result.
void run_script(WebKitWebView* view, const std::string& script);

// Raises and focuses a window. On X11 a fresh server timestamp keeps window managers' focus-stealing
// prevention from ignoring a request that comes from a background event (a second launch).
void present(GtkWindow* window);

// The physical size of the web view's allocation.
void physical_size(GtkWidget* widget, int width, int height, int& out_width, int& out_height);

}  // namespace wexachat::compat
