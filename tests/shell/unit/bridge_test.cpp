/*
 * Drives Bridge with the JSON text the page would send, over a FakePlatform that records window
 * calls, opened addresses and page scripts. Replies and events only come back as scripts run in
 * the page, so the fixture finds them in platform.scripts by prefix and parses their arguments.
 * Worker-side commands post their answer to the main loop, so each call pumps the fake's queue
 * until a new reply shows up. The tests cover the fixed command table, argument checking against
 * each schema, window and notification operations, tray attention, and malformed or oversized
 * messages.
 */
#include <gtest/gtest.h>

#include <regex>

#include "attention.h"
#include "bridge.h"
#include "bridge_protocol.h"
#include "command_table.h"
#include "fake_platform.h"

namespace {

using wexachat::Json;
using wexachat::testing::FakePlatform;

// These are the prefixes reply_script and event_script produce, as the BridgeProtocol test at the
// end shows.
constexpr const char* kReplyPrefix = "window.__WEXACHAT__._receive(";
constexpr const char* kEventPrefix = "window.__WEXACHAT__._emit(";

class BridgeTest : public ::testing::Test {
 protected:
  // Members are built in declaration order (platform, app, bridge), so the fake exists before the
  // context that uses it, and the context before the bridge over it; the emitter turns events into
  // page scripts on the fake.
  BridgeTest() : app{platform, {}, wexachat::make_page_emitter(platform)}, bridge(app) {}

  // Sends one call and waits for its reply (worker commands answer through the main loop).
  Json call(const Json& message) {
    // Counting replies first means only a reply added by this message is returned; if none appears
    // before the pump limit the failure is recorded and an empty Json comes back.
    const size_t before = replies().size();
    bridge.on_page_message(message.dump());
    EXPECT_TRUE(platform.pump_until([&] { return replies().size() > before; })) << message.dump();
    const auto all = replies();
    return all.size() > before ? all.back() : Json();
  }
  // Unlike call, sends raw text that need not be valid JSON and records no failure when no reply
  // comes, since some inputs are meant to be dropped.
  Json call_text(const std::string& text) {
    const size_t before = replies().size();
    bridge.on_page_message(text);
    platform.pump_until([&] { return replies().size() > before; });
    const auto all = replies();
    return all.size() > before ? all.back() : Json();
  }
  Json command(const std::string& name, const Json& args = Json::object()) {
    // Pre-increment makes the first id 1, and tests read next_id afterwards to know the id the
    // reply must carry.
    return call({{"id", ++next_id}, {"cmd", name}, {"args", args}});
  }
  std::vector<Json> replies() const { return payloads(kReplyPrefix); }
  std::vector<Json> events() const { return payloads(kEventPrefix); }

  std::vector<Json> payloads(const std::string& prefix) const {
    std::vector<Json> out;
    for (const auto& s : platform.scripts) {
      // rfind at position 0 is a starts-with test, so scripts of the other kind are skipped.
      if (s.rfind(prefix, 0) != 0) continue;
      // Drops the prefix and the trailing ");" (two characters) and parses the argument list as an
      // array: "..._receive({...});" gives [{...}], "..._emit(\"e\",false);" gives ["e",false].
      out.push_back(Json::parse("[" + s.substr(prefix.size(), s.size() - prefix.size() - 2) + "]"));
      // A reply script has one argument, the reply object, so it is unwrapped; events stay as
      // [name, payload].
      if (prefix == kReplyPrefix) out.back() = out.back()[0];
    }
    return out;
  }

  FakePlatform platform;
  wexachat::ShellContext app;
  wexachat::Bridge bridge;
  int next_id = 0;
};

// The comparison is of a vector, so the table's order is fixed as well as its members.
TEST_F(BridgeTest, KnowsExactlyTheTenCommands) {
  std::vector<std::string> names;
  for (const auto& spec : wexachat::command_table()) names.emplace_back(spec.name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "open_external_url", "flash_tray_for_message", "get_desktop_autostart_enabled",
                       "set_desktop_autostart_enabled", "desktop_update_check", "desktop_update_download",
                       "desktop_update_cancel", "desktop_update_install", "desktop_download_file",
                       "desktop_reveal_download"}));
}

TEST_F(BridgeTest, RefusesUnlistedAndCaseVariantNames) {
  // Names match exactly: case variants, a trailing space, the empty name, and names of script or
  // object properties all get the unknown-command prefix.
  for (const char* name : {"Open_External_URL", "OPEN_EXTERNAL_URL", "open_external_url ", "", "eval", "window.close",
                           "__proto__", "toString"}) {
    const Json reply = command(name, {{"url", "https://x"}});
    EXPECT_FALSE(reply["ok"]) << name;
    EXPECT_EQ(reply["error"].get<std::string>().rfind("未知的桌面命令：", 0), 0u) << name;
  }
  // None of the refused calls reached the browser, though each carried a url argument.
  EXPECT_TRUE(platform.opened.empty());
  // An op field holding a command's name is looked up as an operation, not as a command.
  const Json reply = call({{"id", 1}, {"op", "open_external_url"}});  // commands are not operations
  EXPECT_FALSE(reply["ok"]);
}

struct ArgCase {
  const char* command;
  Json args;
  bool accepted;
};

TEST_F(BridgeTest, ChecksArgumentsAgainstTheSchemaBeforeRunning) {
  // From these cases: args must be an object, extra keys are allowed, values must have the exact
  // type, expectedSize must be a non-negative integer, url and version are both required for an
  // update download, a download's id must be a string and its name is required, and a no-argument
  // command takes null but not an array or a number.
  const ArgCase cases[] = {
      {"set_desktop_autostart_enabled", {{"enabled", true}}, true},
      {"set_desktop_autostart_enabled", {{"enabled", false}, {"extra", {1, 2}}}, true},
      {"set_desktop_autostart_enabled", Json::object(), false},
      {"set_desktop_autostart_enabled", {{"enabled", "true"}}, false},
      {"set_desktop_autostart_enabled", {{"enabled", 1}}, false},
      {"set_desktop_autostart_enabled", {{"enabled", nullptr}}, false},
      {"set_desktop_autostart_enabled", Json::array({true}), false},
      {"set_desktop_autostart_enabled", "enabled", false},
      {"open_external_url", {{"url", 5}}, false},
      {"open_external_url", {{"url", Json::array({"https://x"})}}, false},
      {"open_external_url", nullptr, false},
      {"desktop_reveal_download", {{"path", Json::object()}}, false},
      {"desktop_update_install", Json::object(), false},
      {"desktop_download_file", {{"id", "1"}, {"url", "u"}}, false},
      {"desktop_download_file", {{"id", 1}, {"url", "u"}, {"name", "n"}}, false},
      {"desktop_update_check", {{"metadataUrl", 5}}, false},
      {"desktop_update_download", {{"url", "u"}, {"version", "1"}, {"expectedSize", -1}}, false},
      {"desktop_update_download", {{"url", "u"}, {"version", "1"}, {"expectedSize", 1.5}}, false},
      {"desktop_update_download", {{"url", "u"}, {"version", "1"}, {"sha256", false}}, false},
      {"desktop_update_download", {{"url", "u"}}, false},
      {"get_desktop_autostart_enabled", Json::array(), false},
      {"get_desktop_autostart_enabled", 7, false},
      {"get_desktop_autostart_enabled", nullptr, true},
  };
  for (const auto& c : cases) {
    const Json reply = command(c.command, c.args);
    // Every refusal names the command and contains the invalid-arguments phrase.
    EXPECT_EQ(reply["ok"].get<bool>(), c.accepted) << c.command << " " << c.args.dump();
    if (!c.accepted) {
      EXPECT_NE(reply["error"].get<std::string>().find("的参数无效："), std::string::npos) << reply.dump();
    }
  }
}

TEST_F(BridgeTest, NullableArgumentsMayBeNullOrLeftOut) {
  // check_args adds each nullable key that was left out as null, so expectedSize and fileName
  // appear in the result though only sha256 was given.
  const auto& spec = *wexachat::find_command("desktop_update_download");
  auto checked = wexachat::check_args(spec.name, spec.schema, {{"url", "u"}, {"version", "1"}, {"sha256", nullptr}});
  ASSERT_TRUE(checked.ok());
  EXPECT_EQ(checked.args, (Json{{"url", "u"}, {"version", "1"}, {"sha256", nullptr}, {"expectedSize", nullptr},
                                {"fileName", nullptr}}));
  // The largest unsigned 64-bit value is accepted, so expectedSize is not limited to a signed
  // range.
  checked = wexachat::check_args(spec.name, spec.schema,
                                 {{"url", "u"}, {"version", "1"}, {"expectedSize", 18446744073709551615ull}});
  EXPECT_TRUE(checked.ok());
}

TEST_F(BridgeTest, ShellCommandsAnswerAsTheTableSays) {
  const Json autostart = command("get_desktop_autostart_enabled");
  // The whole reply is compared, so it has exactly id, ok and value, with the id of this call.
  EXPECT_EQ(autostart, (Json{{"id", next_id}, {"ok", true}, {"value", false}}));
  EXPECT_EQ(command("set_desktop_autostart_enabled", {{"enabled", true}})["value"], false);

  // cancel is a shared atomic flag; the command sets it whether or not an update is running, and
  // repeating it keeps it set.
  app.update_state.cancel->store(false);
  EXPECT_EQ(command("desktop_update_cancel")["value"], nullptr);
  EXPECT_TRUE(app.update_state.cancel->load());
  EXPECT_EQ(command("desktop_update_cancel")["value"], nullptr);  // again, with nothing running
  EXPECT_TRUE(app.update_state.cancel->load());

  // The address is trimmed before it is opened, while an upper-case scheme is refused before
  // reaching the platform.
  EXPECT_EQ(command("open_external_url", {{"url", " https://example.com/x\n"}})["value"], nullptr);
  EXPECT_EQ(platform.opened, std::vector<std::string>{"https://example.com/x"});
  EXPECT_EQ(command("open_external_url", {{"url", "HTTPS://example.com"}})["error"], "only http/https URLs can be opened");
  platform.open_error = "Failed to execute child process “xdg-open” (No such file or directory)";
  // The platform's failure text comes back as the error unchanged; two opened entries show this
  // failing open was attempted and the refused one was not.
  EXPECT_EQ(command("open_external_url", {{"url", "http://example.com"}})["error"], *platform.open_error);
  EXPECT_EQ(platform.opened.size(), 2u);
}

TEST_F(BridgeTest, WorkerCommandsAnswerThroughTheMainLoop) {
  // Whatever the updater and downloads answer, the promise settles with a value or a string.
  const Json replies[] = {
      command("desktop_update_check", {{"metadataUrl", "http://127.0.0.1:1/latest.json"}}),
      command("desktop_update_download", {{"url", "http://127.0.0.1:1/p.zip"}, {"version", "9.9.9"}}),
      command("desktop_download_file", {{"id", "1-2-3"}, {"url", "http://127.0.0.1:1/f"}, {"name", "f.txt"}}),
  };
  for (const auto& reply : replies) {
    ASSERT_TRUE(reply.contains("ok")) << reply.dump();
    if (!reply["ok"]) {
      // A failure must carry a non-empty string error.
      EXPECT_TRUE(reply["error"].is_string() && !reply["error"].get<std::string>().empty());
    }
  }
}

TEST_F(BridgeTest, FlashTrayRequestsAttentionOnlyWhenTheWindowIsNotFocused) {
  // With the window focused, neither the attention call nor the blink event is made.
  platform.focused = true;
  EXPECT_EQ(command("flash_tray_for_message")["value"], nullptr);
  // Runs whatever was queued, so a late attention task would show in calls.
  platform.pump();
  EXPECT_TRUE(platform.calls.empty());
  EXPECT_TRUE(events().empty());

  // Both an unfocused and an unknown focus count as not focused: one attention call and a blink-on
  // event.
  for (std::optional<bool> focus : {std::optional<bool>(false), std::optional<bool>()}) {  // unfocused, unknown
    platform.calls.clear();
    platform.scripts.clear();
    platform.focused = focus;
    EXPECT_EQ(command("flash_tray_for_message")["value"], nullptr);
    // The attention call and the event arrive through the main loop, so the queue is pumped until
    // the event appears.
    platform.pump_until([&] { return !events().empty(); });
    EXPECT_EQ(platform.calls, std::vector<std::string>{"attention"});
    EXPECT_EQ(events(), std::vector<Json>{Json::array({"wexachat-tray-blink", true})});
  }

  platform.calls.clear();
  platform.scripts.clear();
  // Without a main window nothing is done, yet the command still succeeds with null.
  platform.window = false;
  EXPECT_EQ(command("flash_tray_for_message")["value"], nullptr);
  platform.pump();
  EXPECT_TRUE(platform.calls.empty());
  EXPECT_TRUE(events().empty());
}

TEST_F(BridgeTest, ShowMainWindowEndsAttentionThenShowsRestoresAndFocuses) {
  // The expected results are one blink-off event, then show, unminimize and focus, in that order.
  wexachat::show_main_window(app);
  platform.pump_until([&] { return !events().empty(); });
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"show", "unminimize", "focus"}));
  EXPECT_EQ(events(), std::vector<Json>{Json::array({"wexachat-tray-blink", false})});

  platform.calls.clear();
  platform.window = false;
  wexachat::show_main_window(app);
  // Without a main window none of the three calls is made.
  EXPECT_TRUE(platform.calls.empty());
}

TEST_F(BridgeTest, OperationsReachTheWindowAndNotifications) {
  // Each operation maps to exactly one platform call.
  const std::pair<const char*, const char*> ops[] = {
      {"window.start_dragging", "drag"}, {"window.minimize", "minimize"}, {"window.toggle_maximize", "toggle_maximize"},
      {"window.close", "close"},         {"window.request_user_attention", "attention"}};
  for (const auto& [op, effect] : ops) {
    platform.calls.clear();
    EXPECT_TRUE(call({{"id", 1}, {"op", op}})["ok"]) << op;
    EXPECT_EQ(platform.calls, std::vector<std::string>{effect});
  }
  platform.focused = true;
  // is_focused reports the fake's focus, and the fake's "granted" permission reads as true for
  // is_permission_granted.
  EXPECT_EQ(call({{"id", 2}, {"op", "window.is_focused"}})["value"], true);
  EXPECT_EQ(call({{"id", 3}, {"op", "notification.is_permission_granted"}})["value"], true);
  EXPECT_EQ(call({{"id", 4}, {"op", "notification.request_permission"}})["value"], "granted");
  EXPECT_TRUE(call({{"id", 5}, {"op", "notification.send"}, {"args", {{"title", "新消息"}}}})["ok"]);
  // A notification without a title is refused; one without a body is sent with an empty body.
  EXPECT_FALSE(call({{"id", 6}, {"op", "notification.send"}, {"args", {{"body", "b"}}}})["ok"]);
  EXPECT_EQ(platform.notifications, (std::vector<std::pair<std::string, std::string>>{{"新消息", ""}}));
}

TEST_F(BridgeTest, HostileMessagesAreDroppedOrRefusedWithoutCrashing) {
  // A million levels of nested arrays, used below as a whole message, as a command name and as an
  // argument value.
  const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
  const std::string not_calls[] = {"", "null", "42", "\"text\"", "{", "[]", "{\"cmd\":\"x\"}",
                                   "{\"id\":{},\"cmd\":\"x\"}", "{\"id\":1}", "{\"id\":1,\"cmd\":\"a\",\"op\":\"b\"}",
                                   deep, "{\"id\":1,\"cmd\":" + deep + "}"};
  // All messages are sent before pumping, so the count below covers every one of them.
  for (const auto& text : not_calls) bridge.on_page_message(text);
  platform.pump();
  // Only the call with a usable id and a non-string name gets an answer (an unknown-name error).
  ASSERT_EQ(replies().size(), 1u);
  EXPECT_EQ(replies()[0]["error"], "未知的桌面命令：<array>");

  // A 16 MiB string: as an address it fails the scheme check; as a command name it is cut short in
  // the error.
  const std::string huge(16 << 20, 'a');
  Json reply = command("open_external_url", {{"url", huge}});
  EXPECT_EQ(reply["error"], "only http/https URLs can be opened");
  reply = command(huge);
  EXPECT_LT(reply["error"].get<std::string>().size(), 200u) << "the name is not echoed whole";
  reply = call_text("{\"id\":99,\"cmd\":\"set_desktop_autostart_enabled\",\"args\":{\"enabled\":" + deep + "}}");
  EXPECT_FALSE(reply["ok"]);
  reply = call_text("{\"id\":98,\"cmd\":\"get_desktop_autostart_enabled\",\"args\":{\"extra\":" + deep + "}}");
  EXPECT_EQ(reply["value"], false) << "keys outside the schema are dropped, not copied";
  // A string id is echoed back as given, not turned into a number.
  reply = call({{"id", "abc"}, {"cmd", "get_desktop_autostart_enabled"}});
  EXPECT_EQ(reply["id"], "abc");
}

TEST(BridgeProtocol, RepliesAreScriptsCarryingJson) {
  // Reply JSON keeps the order id, ok, value.
  EXPECT_EQ(wexachat::reply_script(7, wexachat::CommandResult::success(nullptr)),
            "window.__WEXACHAT__._receive({\"id\":7,\"ok\":true,\"value\":null});");
  // A system error text that is not UTF-8 is replaced, never thrown on.
  const std::string script = wexachat::reply_script(1, wexachat::CommandResult::failure("bad \xff byte"));
  // The 0xff byte becomes U+FFFD, encoded as EF BF BD in UTF-8.
  EXPECT_NE(script.find("bad \xef\xbf\xbd byte"), std::string::npos);
  EXPECT_EQ(wexachat::event_script("wexachat-tray-blink", false),
            "window.__WEXACHAT__._emit(\"wexachat-tray-blink\",false);");
  // Event payload strings pass through unescaped, including "</script>" and U+2028 as raw UTF-8.
  EXPECT_EQ(wexachat::event_script("e", "</script>\u2028"), "window.__WEXACHAT__._emit(\"e\",\"</script>\u2028\");");
}

}  // namespace
