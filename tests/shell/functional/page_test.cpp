// The page inside the real shell: the embedded interface, the bridge and its ten commands,
// notifications, storage and navigation.
#include <gtest/gtest.h>

#include "shell_harness.h"

namespace {

using namespace wexachat::testing;

// Every evaluation starts with these helpers; `invoke` always settles into {ok, value|error}.
const std::string kPrelude = R"(
  const settle = (p) => p.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }));
  const invoke = (name, args) => settle(window.__WEXACHAT__.invoke(name, args));
)";

// Each test gets a fresh sandbox and starts the shell itself with start(). That lets a test first
// change the sandbox or the environment, and stop and restart the shell over the same sandbox.
class Page : public ::testing::Test {
 protected:
  // A stand-in for xdg-open that records its argument, so no test ever starts a real browser.
  void SetUp() override {
    const fs::path bin = sandbox_.root() / "bin";
    // The script appends its first argument as one line to opened.txt, so a test can read back
    // every address the shell handed to the opener, in order.
    write_text(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened_.string() + "'\n");
    // owner_all grants read, write and execute to the owner; without execute the shell could not
    // run the script.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    sandbox_.path_prefix.push_back(bin);
  }
  void start(std::map<std::string, std::string> env = {}) {
    shell_ = std::make_unique<Shell>(sandbox_, WEXACHAT_TEST_SHELL, std::move(env));
    shell_->wait_until_ready();
  }
  Json js(const std::string& body) { return shell_->eval(kPrelude + body); }
  Json invoke(const std::string& name, const Json& args) {
    // dump() turns the name and arguments into JSON literals that are also valid JavaScript, so
    // names holding quotes or a NUL reach the page unchanged.
    return js("return await invoke(" + Json(name).dump() + ", " + args.dump() + ");");
  }
  static bool is_bridge_argument_error(const Json& reply) {
    return reply["ok"] == false && reply["error"].get<std::string>().find("的参数无效：") != std::string::npos;
  }
  // A command's own failure: a non-empty message string that is not the bridge's.
  static bool is_command_failure(const Json& reply) {
    return reply["ok"] == false && reply["error"].is_string() && !reply["error"].get<std::string>().empty() &&
           !is_bridge_argument_error(reply);
  }

  Sandbox sandbox_;
  // Declared after sandbox_, so the sandbox exists when this path is built from its root.
  fs::path opened_ = sandbox_.root() / "opened.txt";
  // Held by pointer so each test starts the shell when it is ready and can reset it to restart.
  std::unique_ptr<Shell> shell_;
};

TEST_F(Page, EmbeddedInterfaceRendersWithoutAnyNetworkRequest) {
  start();
  EXPECT_EQ(js("return location.href"), "wexachat://app/index.desktop.html");
  EXPECT_EQ(js("return document.title"), "WexaChat");
  EXPECT_EQ(js("return document.documentElement.lang"), "zh-CN");
  EXPECT_EQ(js("return document.getElementById('wexachat-root').dataset.desktopApp"), "true");
  // Rendering happens after load, so the test polls for the root's children rather than reading
  // them once.
  EXPECT_TRUE(eventually([&] { return js("return document.getElementById('root').childElementCount > 0") == true; }));
  EXPECT_EQ(js("return window.isSecureContext"), true);
  // Everything the page loaded came from the embedded assets.
  const Json urls = js("return performance.getEntries().map((e) => e.name).filter((n) => n.includes('://'))");
  ASSERT_FALSE(urls.empty());
  // rfind at position 0 is a prefix test: every loaded resource URL must begin with the embedded
  // scheme and host.
  for (const auto& url : urls) EXPECT_EQ(url.get<std::string>().rfind("wexachat://app/", 0), 0u) << url;

  // Relative fetches resolve against the embedded origin: an existing asset is served with its
  // type and charset, and an unknown path answers 404.
  const Json served = js(R"(
    const page = await fetch('/assets/app.js');
    const missing = await fetch('/assets/missing.js');
    return [page.status, page.headers.get('content-type'), missing.status];
  )");
  EXPECT_EQ(served, Json::array({200, "text/javascript; charset=utf-8", 404}));
}

TEST_F(Page, PageIsDrawnIntoTheWindow) {
  start();
  // A full-window layer of a colour nothing else uses; the screen must show it in the window's middle.
  js(R"(
    const layer = document.createElement('div');
    layer.style.cssText = 'position:fixed;inset:0;z-index:2147483647;background:rgb(12,34,56)';
    document.body.append(layer);
  )");
  // rgb(12,34,56) packed as 0xRRGGBB is 0x0C2238; on failure the pixel actually read is printed in
  // hex, or 0 when none could be read.
  EXPECT_TRUE(eventually([&] { return screen_pixel(sandbox_, 960, 540) == 0x0C2238u; }))
      << std::hex << screen_pixel(sandbox_, 960, 540).value_or(0);
}

TEST_F(Page, BridgeIsInPlaceAndCannotBeReplaced) {
  start();
  // Assigning null must leave the object in place; the helpers of the window object are listed in
  // sorted order.
  EXPECT_EQ(js(R"(
    window.__WEXACHAT__ = null;
    return typeof window.__WEXACHAT__.invoke + ' ' + typeof window.__WEXACHAT__.listen + ' ' +
      Object.keys(window.__WEXACHAT__.window).sort().join(',');
  )"),
            "function function close,isFocused,minimize,onFocusChanged,requestUserAttention,startDragging,toggleMaximize");
  EXPECT_EQ(js("return await window.__WEXACHAT__.window.isFocused()"), true);
}

TEST_F(Page, EachCommandAnswersAsItsTableRowSays) {
  start();

  // open_external_url: trimmed http(s) addresses go to the system opener; others are refused.
  EXPECT_EQ(invoke("open_external_url", {{"url", "  https://example.com/a?b=1 \n"}}), (Json{{"ok", true}, {"value", nullptr}}));
  // Only the scheme is checked, so an address with no host is still passed on.
  EXPECT_EQ(invoke("open_external_url", {{"url", "http://"}})["ok"], true);
  // The scheme test is case-sensitive, so upper-case HTTPS is refused along with other schemes and
  // an empty string.
  for (const char* refused : {"HTTPS://example.com", "ftp://example.com", "javascript:alert(1)", ""}) {
    EXPECT_EQ(invoke("open_external_url", {{"url", refused}}),
              (Json{{"ok", false}, {"error", "only http/https URLs can be opened"}}))
        << refused;
  }
  // Exactly two lines show that the refused addresses never reached the opener and that the
  // accepted ones arrived trimmed and in order.
  EXPECT_TRUE(eventually([&] { return read_text(opened_) == "https://example.com/a?b=1\nhttp://\n"; }))
      << read_text(opened_);

  // The autostart pair never turns anything on.
  EXPECT_EQ(invoke("get_desktop_autostart_enabled", Json::object()), (Json{{"ok", true}, {"value", false}}));
  EXPECT_EQ(invoke("set_desktop_autostart_enabled", {{"enabled", true}}), (Json{{"ok", true}, {"value", false}}));
  EXPECT_EQ(invoke("set_desktop_autostart_enabled", {{"enabled", false}}), (Json{{"ok", true}, {"value", false}}));
  // A missing or wrongly typed enabled is stopped by the bridge before the command runs.
  EXPECT_TRUE(is_bridge_argument_error(invoke("set_desktop_autostart_enabled", Json::object())));
  EXPECT_TRUE(is_bridge_argument_error(invoke("set_desktop_autostart_enabled", {{"enabled", "true"}})));

  EXPECT_EQ(invoke("desktop_update_cancel", Json::object()), (Json{{"ok", true}, {"value", nullptr}}));

  // Update and download commands: bad arguments never reach them; good ones settle with the
  // command's own answer (nothing listens on port 1, so none can succeed).
  EXPECT_TRUE(is_bridge_argument_error(invoke("desktop_update_check", {{"metadataUrl", 5}})));
  const Json check = invoke("desktop_update_check", {{"metadataUrl", "http://127.0.0.1:1/latest.json"}});
  // Either outcome passes: a command failure, or a success carrying the build's version.
  EXPECT_TRUE(is_command_failure(check) || (check["ok"] == true && check["value"]["current_version"] == "2.0.3"))
      << check;
  // Calls that lack required arguments, or pass expectedSize as a string, fail at the bridge; the
  // complete call reaches the command and fails there.
  EXPECT_TRUE(is_bridge_argument_error(invoke("desktop_update_download", {{"url", "http://127.0.0.1:1/p.zip"}})));
  EXPECT_TRUE(is_bridge_argument_error(
      invoke("desktop_update_download", {{"url", "u"}, {"version", "9"}, {"expectedSize", "12"}})));
  EXPECT_TRUE(is_command_failure(invoke("desktop_update_download",
                                        {{"url", "http://127.0.0.1:1/p.zip"}, {"version", "9.9.9"}, {"sha256", nullptr},
                                         {"expectedSize", nullptr}, {"fileName", "p.zip"}})));
  EXPECT_TRUE(is_bridge_argument_error(invoke("desktop_update_install", Json::object())));
  const Json install = invoke("desktop_update_install", {{"path", (sandbox_.root() / "missing.zip").string()}});
  // A missing package may be refused or answered with manual; both show that the command itself
  // handled the call.
  EXPECT_TRUE(is_command_failure(install) || install == Json({{"ok", true}, {"value", "manual"}})) << install;
  EXPECT_TRUE(is_bridge_argument_error(invoke("desktop_download_file", {{"id", "1-2-3"}, {"url", "u"}})));
  EXPECT_TRUE(is_command_failure(invoke("desktop_download_file",
                                        {{"id", "1-2-3"}, {"url", "http://127.0.0.1:1/f.txt"}, {"name", "f.txt"}})));
  EXPECT_TRUE(is_bridge_argument_error(invoke("desktop_reveal_download", {{"path", 5}})));
  EXPECT_TRUE(is_command_failure(invoke("desktop_reveal_download", {{"path", (sandbox_.root() / "none").string()}})));
  EXPECT_TRUE(shell_->running());
}

TEST_F(Page, OpenExternalUrlReportsTheSystemErrorWhenNoOpenerCanStart) {
  fs::create_directory(sandbox_.root() / "empty");
  // PATH names an empty folder, so no xdg-open can be found, and the spawn error naming the
  // program comes back to the page.
  start({{"PATH", (sandbox_.root() / "empty").string()}});
  const Json reply = invoke("open_external_url", {{"url", "https://example.com"}});
  EXPECT_EQ(reply["ok"], false);
  EXPECT_NE(reply["error"].get<std::string>().find("xdg-open"), std::string::npos) << reply;
}

TEST_F(Page, UnlistedCaseVariantAndMistypedCallsAreRefusedByTheBridge) {
  start();
  // Command names must match exactly: case changes, a trailing NUL (the 18-byte string keeps it)
  // and a trailing space are all unknown, as is an unlisted name.
  const std::string names[] = {"eval", "Open_External_URL", "GET_DESKTOP_AUTOSTART_ENABLED",
                               std::string("open_external_url\0", 18), "open_external_url "};
  for (const auto& name : names) {
    const Json reply = invoke(name, {{"url", "https://example.com"}});
    ASSERT_EQ(reply["ok"], false) << name;
    EXPECT_EQ(reply["error"].get<std::string>().rfind("未知的桌面命令：", 0), 0u) << reply;
  }
  // An array in place of a string, a bare string in place of the argument object, and no arguments
  // at all are each argument errors.
  EXPECT_TRUE(is_bridge_argument_error(invoke("open_external_url", {{"url", Json::array({"https://example.com"})}})));
  EXPECT_TRUE(is_bridge_argument_error(js("return await invoke('open_external_url', 'https://example.com')")));
  EXPECT_TRUE(is_bridge_argument_error(js("return await invoke('open_external_url')")));
}

TEST_F(Page, AbsurdArgumentsNeverCrashTheShell) {
  start();
  // The nine calls are awaited in order, while the raw channel posts are not awaited; the calls
  // made after this script show whether the shell survived them.
  const Json outcomes = js(R"(
    const deep = (n) => { let v = 1; for (let i = 0; i < n; i++) v = [v]; return v; };
    const cyclic = {}; cyclic.self = cyclic;
    const results = [];
    results.push(await invoke('open_external_url', { url: 'HTTPS://' + 'a'.repeat(16 << 20) }));
    results.push(await invoke('x'.repeat(1 << 20), {}));
    results.push(await invoke('open_external_url', { url: 'https://' + 'a'.repeat(1 << 20) }));  // too long to pass on
    results.push(await invoke('open_external_url', { url: deep(100) }));
    results.push(await invoke('open_external_url', { url: deep(1000000) }));  // too deep to serialise
    results.push(await invoke('open_external_url', { url: 10n }));            // not serialisable
    results.push(await invoke('open_external_url', cyclic));
    results.push(await invoke('get_desktop_autostart_enabled', { junk: deep(5000) }));
    results.push(await invoke(Symbol.iterator, {}).catch(() => ({ ok: false, error: 'symbol' })));
    // Messages the bridge script would never send, straight to the channel.
    const channel = window.webkit.messageHandlers.wexachat;
    for (const raw of ['', 'null', '{', '[[[[', '['.repeat(1 << 20), 42, null, { id: 1, cmd: 'x' },
                       JSON.stringify({ id: 1e300, cmd: 'get_desktop_autostart_enabled' })]) {
      try { channel.postMessage(raw); } catch (e) {}
    }
    return results.map((r) => [r.ok, typeof r.error === 'string' ? r.error.slice(0, 40) : r.value]);
  )");
  // Index 0 is refused by the command even with about 16.8 million characters, indexes 1 to 6 all
  // fail, and index 7 shows an unknown extra key is ignored; the symbol call at index 8 is only
  // counted.
  ASSERT_EQ(outcomes.size(), 9u) << outcomes;
  EXPECT_EQ(outcomes[0], Json::array({false, "only http/https URLs can be opened"}));
  for (size_t i = 1; i < 7; ++i) EXPECT_EQ(outcomes[i][0], false) << outcomes[i];
  EXPECT_EQ(outcomes[7], Json::array({true, false}));
  // A normal call still answers after the raw messages, so the channel keeps working past them.
  EXPECT_EQ(invoke("get_desktop_autostart_enabled", Json::object()), (Json{{"ok", true}, {"value", false}}));
  EXPECT_TRUE(shell_->running());
}

TEST_F(Page, FlashTrayForMessageOnlyWhenTheWindowIsNotFocused) {
  start();
  // The flash must do nothing while the window has focus, so the test waits for focus first.
  ASSERT_TRUE(eventually([&] { return shell_->window()["focused"] == true; }));
  js("window.__blinks = []; window.__WEXACHAT__.listen('wexachat-tray-blink', (v) => window.__blinks.push(v));");
  EXPECT_EQ(invoke("flash_tray_for_message", Json::object()), (Json{{"ok", true}, {"value", nullptr}}));
  // A fixed pause is used because the check is for the absence of an event.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(js("return window.__blinks"), Json::array());
  EXPECT_EQ(shell_->window()["urgent"], false);

  // close() hides the window without quitting, which also takes focus away.
  js("await window.__WEXACHAT__.window.close()");
  ASSERT_TRUE(eventually([&] { return shell_->window()["focused"] == false; }));
  js("window.__blinks.length = 0");
  EXPECT_EQ(invoke("flash_tray_for_message", Json::object()), (Json{{"ok", true}, {"value", nullptr}}));
  // While unfocused, the flash sends one true blink and sets the urgency hint without showing the
  // window.
  EXPECT_TRUE(eventually([&] { return js("return window.__blinks") == Json::array({true}); }));
  EXPECT_EQ(shell_->window()["urgent"], true);
  EXPECT_EQ(shell_->window()["visible"], false) << "the window stays where it is";

  // Unlisten stops delivery.
  js("window.__WEXACHAT__.listen('wexachat-tray-blink', () => {})(); window.__blinks.length = 0;");
  // A second shell started on the same sandbox exits with 0; afterwards the first page receives a
  // false blink and its urgency hint clears.
  Shell second(sandbox_, WEXACHAT_SHELL);
  ASSERT_EQ(second.wait_exit(10s), 0);
  EXPECT_TRUE(eventually([&] { return js("return window.__blinks.includes(false)") == true; }));
  EXPECT_TRUE(eventually([&] { return shell_->window()["urgent"] == false; })) << "focus clears the hint";
}

TEST_F(Page, NotificationIsReplacedByTheShellsOwn) {
  start();
  // Assigning the permission is attempted and ignored; handlers attached after construction still
  // fire within the 500 ms wait.
  const Json state = js(R"(
    const before = Notification.permission;
    try { Notification.permission = 'denied'; } catch (e) {}
    const events = [];
    const n = new Notification('新消息', { body: '<b>你好</b>', tag: 't' });
    n.onshow = () => events.push('show');
    n.onerror = () => events.push('error');
    await new Promise((r) => setTimeout(r, 500));
    let threw = false;
    try { new Notification(); } catch (e) { threw = e instanceof TypeError; }
    return {
      before, after: Notification.permission, requested: await Notification.requestPermission(),
      title: n.title, body: n.body, events, threw,
      granted: await window.__WEXACHAT__.notification.isPermissionGranted(),
      direct: await window.__WEXACHAT__.notification.requestPermission(),
      sent: await settle(window.__WEXACHAT__.notification.send({ title: 't', body: 'b' })),
      refused: await settle(window.__WEXACHAT__.notification.send({ body: 'no title' })),
    };
  )");
  EXPECT_EQ(state["before"], "granted");
  EXPECT_EQ(state["after"], "granted") << "read-only to the page";
  EXPECT_EQ(state["requested"], "granted");
  EXPECT_EQ(state["title"], "新消息");
  // Title and body come back exactly as given, markup included.
  EXPECT_EQ(state["body"], "<b>你好</b>");
  EXPECT_EQ(state["events"], Json::array({"show"}));
  EXPECT_EQ(state["threw"], true);
  EXPECT_EQ(state["granted"], true);
  EXPECT_EQ(state["direct"], "granted");
  EXPECT_EQ(state["sent"], (Json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(state["refused"]["ok"], false);
}

TEST_F(Page, LocalStorageSurvivesARestart) {
  start();
  js("localStorage.setItem('wexachat-test', JSON.stringify({ state: { token: 'abc' }, version: 1 }));");
  // A clean stop exits with 0; reset destroys the old Shell before the second start over the same
  // sandbox, which must still hold the stored item.
  EXPECT_EQ(shell_->terminate(), 0);
  shell_.reset();
  start();
  EXPECT_EQ(js("return JSON.parse(localStorage.getItem('wexachat-test')).state.token"), "abc");
  EXPECT_EQ(js("return typeof indexedDB.open"), "function");
}

TEST_F(Page, NavigationStaysHomeAndNoSecondWindowOpens) {
  start();
  // The marker shows the page was never reloaded: a reload would clear it even if the address
  // stayed the same.
  js("window.__marker = 1; location.href = 'https://example.com/';");
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(js("return [location.href, window.__marker]"), Json::array({"wexachat://app/index.desktop.html", 1}));
  // window.open returns null, and a link with target _blank leaves the page as it was.
  EXPECT_EQ(js("return window.open('https://example.com/', '_blank') === null"), true);
  js("const a = document.createElement('a'); a.href = 'https://example.com/'; a.target = '_blank';"
     "document.body.append(a); a.click();");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(js("return [location.href, window.__marker]"), Json::array({"wexachat://app/index.desktop.html", 1}));
  // xdotool prints one line for each visible window whose name matches any character, so exactly
  // one line means no second window appeared.
  const std::string windows = run_tool(sandbox_, {"xdotool", "search", "--onlyvisible", "--name", "."});
  EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << windows;
}

}  // namespace
