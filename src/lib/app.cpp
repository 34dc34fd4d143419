/*
 * Starts the desktop shell and runs it until the main loop ends. The process first claims the
 * single instance, so a second launch hands its argv and working directory to the first copy and
 * exits before GTK starts. It then sets up the notifier, the command bridge, GTK and a web view
 * whose page messages reach the bridge. Main-window creation and the set-up step are posted to the
 * main loop, so they run only once run_loop starts. Every exit path releases the single instance
 * by hand, because std::exit skips the destructors of locals.
 */
#include "app.h"

#include <glib-unix.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "app_info.h"
#include "assets.h"
#include "attention.h"
#include "bridge.h"
#include "bridge_protocol.h"
#include "main_window_gtk.h"
#include "platform_gtk.h"
#include "single_instance.h"
#include "updater/update_commands.h"
#include "web_view_gtk.h"

namespace wexachat {
namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

// /proc/self/cmdline holds NUL-separated arguments, so "a\0b\0" yields {"a", "b"}. A final piece
// with no trailing NUL is still kept, and an unreadable file gives no args.
Handover this_launch() {
  Handover self;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  for (size_t start = 0; start < raw.size();) {
    const size_t end = raw.find('\0', start);
    self.args.push_back(raw.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (char* cwd = g_get_current_dir()) {
    self.cwd = cwd;
    g_free(cwd);
  }
  return self;
}

// For example, base "/x/share" gives "/x/share/" followed by kAppId.
std::string app_dir(const char* base) { return std::string(base) + "/" + std::string(kAppId); }

// The second script is notifications.js followed by a call with the permission as a JSON string
// literal, so the page starts with the notifier's current answer. A missing script is fatal.
std::vector<std::string> page_scripts(const std::string& permission) {
  const auto bridge = embedded_text(kShellScripts, "bridge.js");
  const auto notifications = embedded_text(kShellScripts, "notifications.js");
  if (!bridge || !notifications) fail("error while building WexaChat desktop app: page scripts are missing");
  return {*bridge, *notifications + "(" + Json(permission).dump() + ");"};
}

void run_setup_step(ShellContext& app, SingleInstance& single_instance) {
  try {
    // Old-installer cleanup runs detached so it never delays start-up. If the thread cannot be
    // created, the instance is released first, because fail exits without running destructors.
    std::thread([] { cleanup_old_installers(std::string(kVersion)); }).detach();
  } catch (const std::system_error& e) {
    single_instance.release();
    fail(std::string("failed to spawn thread: ") + e.what());
  }
  const auto path = window_size_state_path(g_get_user_config_dir());
  // When no state path resolves, the window keeps its default size.
  if (!path.ok()) return;
  if (const auto size = load_window_size(path.path)) app.platform.set_window_inner_size(*size);
}

gboolean quit_on_signal(gpointer data) {
  static_cast<Platform*>(data)->quit(0);
  // Returning CONTINUE keeps the handler installed for later signals.
  return G_SOURCE_CONTINUE;
}

}  // namespace

void run(const RunHooks& hooks) {
  GtkPlatform platform;
  ShellContext app{platform, UpdateState{}, make_page_emitter(platform)};

  // A second copy hands over and exits before it creates anything.
  SingleInstance single_instance(std::string(kAppId), [&app](const Handover&) {
    // Posted rather than called so that show_main_window runs on the main thread, as it requires.
    app.platform.post_to_main([&app] { show_main_window(app); });
  });
  if (single_instance.claim(this_launch()) == Claim::HandedOver) std::exit(0);

  auto notifier = std::make_unique<Notifier>(std::string(kProductName));
  // Read before ownership of the notifier moves into the platform.
  const std::string permission = notifier->permission();
  platform.set_notifier(std::move(notifier));

  Bridge bridge(app);

  GError* error = nullptr;
  if (!gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &error)) {
    const std::string reason = error ? error->message : "cannot open display";
    g_clear_error(&error);
    // Released by hand because fail calls std::exit.
    single_instance.release();
    fail("error while building WexaChat desktop app: " + reason);
  }
  g_set_prgname(std::string(kAppId).c_str());
  g_set_application_name(std::string(kProductName).c_str());

  WebViewSetup setup;
  setup.data_dir = app_dir(g_get_user_data_dir());
  setup.cache_dir = app_dir(g_get_user_cache_dir());
  setup.document_start_scripts = page_scripts(permission);
  setup.on_page_message = [&bridge](const std::string& text) { bridge.on_page_message(text); };
  WebKitWebView* view = create_web_view(setup);

  g_unix_signal_add(SIGINT, quit_on_signal, &platform);
  g_unix_signal_add(SIGTERM, quit_on_signal, &platform);
  g_unix_signal_add(SIGHUP, quit_on_signal, &platform);

  // Runs once the loop starts. The references it captures stay valid because run never returns,
  // and its locals live until std::exit.
  platform.post_to_main([&app, &platform, view, &hooks, &single_instance] {
    MainWindowEvents events;
    // Closing only hides the window; quitting goes through quit_requested or a signal.
    events.close_requested = [&platform] { platform.hide_window(); };
    events.focus_changed = [&app, &platform](bool focused) {
      platform.run_page_script(focus_script(focused));
      if (!focused) return;
      platform.clear_user_attention();
      stop_tray_blink(app);
    };
    events.resized = [](int width, int height) {
      const auto path = window_size_state_path(g_get_user_config_dir());
      // Sizes of zero or below are never saved.
      if (path.ok() && width > 0 && height > 0) save_window_size(path.path, width, height);
    };
    events.quit_requested = [&platform] { platform.quit(0); };
    platform.attach(create_main_window(view, std::move(events)), view);
    run_setup_step(app, single_instance);
    if (hooks.on_started) hooks.on_started(app);
  });

  // Blocks until platform.quit is called with the exit code.
  const int code = platform.run_loop();
  single_instance.release();
  std::fflush(nullptr);
  std::exit(code);
}

}  // namespace wexachat
