// The real main window under Xvfb: configuration, size memory, close-to-hide, single instance.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <regex>

#include "shell_harness.h"

namespace {

using namespace wexachat::testing;

// Waits for the window to report the expected content size (GTK applies sizes asynchronously).
bool has_size(Shell& shell, int width, int height) {
  // Asks the test host for the window on every attempt, since an earlier reply can predate the
  // resize.
  return eventually([&] {
    const Json w = shell.window();
    return w["width"] == width && w["height"] == height;
  });
}

// Checks the shipped binary only through X tools, without the test host.
TEST(MainWindow, ShippedBinaryOpensTitledCentredWindowWithMinimumSize) {
  Sandbox sandbox;
  Shell shell(sandbox, WEXACHAT_SHELL);
  std::string id;
  ASSERT_TRUE(eventually([&] {
    // The anchored pattern matches only the exact title; xdotool prints one window id per line.
    id = run_tool(sandbox, {"xdotool", "search", "--onlyvisible", "--name", "^WexaChat$"});
    return !id.empty();
  })) << shell.stderr_text();
  // Keeps the first id in case several windows match.
  id = id.substr(0, id.find('\n'));

  std::string info;
  ASSERT_TRUE(eventually([&] {
    info = run_tool(sandbox, {"xwininfo", "-id", id});
    // Polls on the width because the window can be mapped before it reaches its size.
    return info.find("Width: 1180") != std::string::npos;
  })) << info;
  EXPECT_NE(info.find("Height: 760"), std::string::npos) << info;
  // Centred on the 1920 x 1080 screen.
  EXPECT_NE(info.find("Absolute upper-left X:  370"), std::string::npos) << info;
  // Y is (1080 − 760) / 2 = 160, as X is (1920 − 1180) / 2 = 370.
  EXPECT_NE(info.find("Absolute upper-left Y:  160"), std::string::npos) << info;
  EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;

  // WM_NORMAL_HINTS carries the minimum size that the resize test relies on.
  const std::string hints = run_tool(sandbox, {"xprop", "-id", id, "WM_NORMAL_HINTS", "_NET_WM_NAME"});
  EXPECT_NE(hints.find("program specified minimum size: 900 by 620"), std::string::npos) << hints;
  EXPECT_NE(hints.find("_NET_WM_NAME(UTF8_STRING) = \"WexaChat\""), std::string::npos) << hints;
  EXPECT_TRUE(shell.running());
  EXPECT_EQ(shell.terminate(), 0);
  EXPECT_FALSE(fs::exists(sandbox.single_instance_socket())) << "the socket is removed at exit";
}

TEST(MainWindow, FirstStartIsFocusedAtConfiguredSizeAndWritesNothingElse) {
  Sandbox sandbox;
  Shell shell(sandbox);
  shell.wait_until_ready();
  const Json w = shell.window();
  EXPECT_EQ(w["title"], "WexaChat");
  EXPECT_EQ(w["visible"], true);
  EXPECT_TRUE(eventually([&] { return shell.window()["focused"] == true; }));
  EXPECT_TRUE(has_size(shell, 1180, 760));
  // innerWidth and innerHeight match the window's content size, so the page fills the whole
  // window.
  EXPECT_EQ(shell.eval("return [innerWidth, innerHeight]"), Json::array({1180, 760}));
  EXPECT_FALSE(fs::exists(sandbox.config_dir() / "window-size.txt")) << "opening is not resizing";
}

TEST(MainWindowSize, RestoresTheRememberedSize) {
  Sandbox sandbox;
  // The remembered size is "width,height" with no space.
  write_text(sandbox.config_dir() / "window-size.txt", "1400,900");
  Shell shell(sandbox);
  shell.wait_until_ready();
  EXPECT_TRUE(has_size(shell, 1400, 900)) << shell.window().dump();
  // Restoring leaves the file exactly as it was.
  EXPECT_EQ(read_text(sandbox.config_dir() / "window-size.txt"), "1400,900");
}

TEST(MainWindowSize, MalformedFilesLeaveTheConfiguredSize) {
  // Each is rejected: a space, a width under the 900 minimum, one number, a negative, non-text
  // bytes, 3 << 20 = 3,145,728 digits, and an embedded NUL kept by the explicit length 9.
  const std::string files[] = {"1400, 900", "899,900", "1400", "-1400,900", "\xff\xfe garbage", std::string(3 << 20, '9'),
                               std::string("1400\0,900", 9)};
  for (const auto& content : files) {
    // A fresh sandbox per case, so no file or process carries over.
    Sandbox sandbox;
    write_text(sandbox.config_dir() / "window-size.txt", content);
    Shell shell(sandbox);
    shell.wait_until_ready();
    // Only the first 20 bytes go into the message, keeping the huge case readable.
    EXPECT_TRUE(has_size(shell, 1180, 760)) << "file: " << content.substr(0, 20);
    EXPECT_TRUE(shell.running());
  }
}

TEST(MainWindowSize, ResizingWritesTheNewSizeAndTheMinimumHolds) {
  Sandbox sandbox;
  Shell shell(sandbox);
  shell.wait_until_ready();
  const std::string id = run_tool(sandbox, {"xdotool", "search", "--onlyvisible", "--name", "^WexaChat$"});
  ASSERT_FALSE(id.empty());
  const std::string window = id.substr(0, id.find('\n'));
  const fs::path file = sandbox.config_dir() / "window-size.txt";

  // Resizing from outside through the X server must be written back as "1300,820".
  run_tool(sandbox, {"xdotool", "windowsize", window, "1300", "820"});
  EXPECT_TRUE(eventually([&] { return read_text(file) == "1300,820"; })) << read_text(file);
  // Shrinking below the minimum: the window holds 900 x 620, and that is what is remembered.
  run_tool(sandbox, {"xdotool", "windowsize", window, "800", "600"});
  // The minimum size hint clamps the request, so 800 x 600 becomes 900 x 620.
  EXPECT_TRUE(has_size(shell, 900, 620)) << shell.window().dump();
  EXPECT_TRUE(eventually([&] { return read_text(file) == "900,620"; })) << read_text(file);
}

TEST(MainWindow, ClosingHidesTheWindowAndThePageKeepsRunning) {
  Sandbox sandbox;
  Shell shell(sandbox);
  shell.wait_until_ready();
  // A 50 ms timer makes the page's progress visible while the window is hidden.
  shell.eval("window.__ticks = 0; setInterval(() => window.__ticks++, 50);");
  shell.eval("window.__WEXACHAT__.window.close()");
  EXPECT_TRUE(eventually([&] { return shell.window()["visible"] == false; }));
  const int before = shell.eval("return window.__ticks").get<int>();
  // About ten ticks fit in 500 ms, so any increase shows the page was not paused.
  std::this_thread::sleep_for(500ms);
  EXPECT_GT(shell.eval("return window.__ticks").get<int>(), before);
  EXPECT_TRUE(shell.running());
}

TEST(SingleInstance, SecondLaunchExitsZeroAndBringsTheHiddenWindowBack) {
  Sandbox sandbox;
  Shell first(sandbox);
  first.wait_until_ready();
  // Listeners are registered before closing so the effects of the second launch are recorded.
  first.eval(R"(
    window.__blinks = [];
    window.__focus = [];
    window.__WEXACHAT__.listen('wexachat-tray-blink', (v) => window.__blinks.push(v));
    window.__WEXACHAT__.window.onFocusChanged((v) => window.__focus.push(v));
    await window.__WEXACHAT__.window.close();
  )");
  ASSERT_TRUE(eventually([&] { return first.window()["visible"] == false; }));

  // The second copy of the shipped binary must hand over to the first and exit 0.
  Shell second(sandbox, WEXACHAT_SHELL);
  EXPECT_EQ(second.wait_exit(10s), 0) << second.stderr_text();
  EXPECT_TRUE(eventually([&] {
    const Json w = first.window();
    return w["visible"] == true && w["focused"] == true;
  })) << first.window().dump();
  // The hand-over must emit a tray-blink event carrying false.
  EXPECT_TRUE(eventually([&] { return first.eval("return window.__blinks.includes(false)") == true; }));
  EXPECT_EQ(first.eval("return window.__focus.at(-1)"), true);
  EXPECT_TRUE(first.running());
}

TEST(SingleInstance, GarbageHandoverIsDroppedWithADiagnostic) {
  Sandbox sandbox;
  Shell shell(sandbox);
  shell.wait_until_ready();
  // Three bad hand-overs: bytes including a NUL (explicit length 6), JSON whose args is a number,
  // and a connection closed without sending anything.
  for (const std::string& garbage : {std::string("\x00\x01\xff{{{", 6), std::string("{\"args\":5}"), std::string()}) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, sandbox.single_instance_socket().c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL);
    close(fd);
  }
  // At least one of them must leave a diagnostic with this prefix on stderr.
  EXPECT_TRUE(eventually([&] {
    return shell.stderr_text().find("single_instance failed to be notified: ") != std::string::npos;
  }));
  // The page still answers, proving the garbage did not stall the shell.
  EXPECT_EQ(shell.eval("return 6 * 7"), 42);
  Shell second(sandbox, WEXACHAT_SHELL);
  EXPECT_EQ(second.wait_exit(10s), 0) << "handover still works after garbage";
}

TEST(SingleInstance, StaleSocketFromACrashedCopyDoesNotStopTheNextStart) {
  Sandbox sandbox;
  {
    Shell crashed(sandbox);
    crashed.wait_until_ready();
    // SIGKILL skips the shell's own clean-up, so the socket file is left behind.
    kill(crashed.pid(), SIGKILL);
    crashed.wait_exit(10s);
  }
  ASSERT_TRUE(fs::exists(sandbox.single_instance_socket()));
  Shell next(sandbox);
  next.wait_until_ready();
  EXPECT_EQ(next.window()["visible"], true);
  // A third launch exiting 0 shows the restarted shell now owns the socket.
  Shell third(sandbox, WEXACHAT_SHELL);
  EXPECT_EQ(third.wait_exit(10s), 0);
}

TEST(MainWindow, ControlQQuitsAndControlWHides) {
  Sandbox sandbox;
  Shell shell(sandbox);
  shell.wait_until_ready();
  ASSERT_TRUE(eventually([&] { return shell.window()["focused"] == true; }));
  // The key goes to the focused window, which is why focus was awaited first.
  run_tool(sandbox, {"xdotool", "key", "ctrl+w"});
  EXPECT_TRUE(eventually([&] { return shell.window()["visible"] == false; }));
  EXPECT_TRUE(shell.running());
  shell.eval("window.__WEXACHAT__.window.focus && 0");
  // The second launch brings the hidden window back with focus, so the following Ctrl+Q reaches
  // it.
  Shell second(sandbox, WEXACHAT_SHELL);
  ASSERT_EQ(second.wait_exit(10s), 0);
  ASSERT_TRUE(eventually([&] { return shell.window()["focused"] == true; }));
  run_tool(sandbox, {"xdotool", "key", "ctrl+q"});
  // Ctrl+Q must end the process with status 0, removing the socket.
  EXPECT_EQ(shell.wait_exit(15s), 0);
  EXPECT_FALSE(fs::exists(sandbox.single_instance_socket()));
}

}  // namespace

namespace {

TEST(StartUp, WithoutADisplayTheShellStopsWithTheBuildError) {
  Sandbox sandbox;
  // Empty values override the sandbox's DISPLAY, leaving the shell no display at all.
  Shell shell(sandbox, WEXACHAT_SHELL, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  const auto status = shell.wait_exit(30s);
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  // rfind at position 0 tests that stderr starts with the build error prefix.
  EXPECT_EQ(shell.stderr_text().rfind("error while building WexaChat desktop app: ", 0), 0u) << shell.stderr_text();
  // The failed start must not leave a single-instance socket.
  EXPECT_FALSE(fs::exists(sandbox.single_instance_socket()));
}

}  // namespace
