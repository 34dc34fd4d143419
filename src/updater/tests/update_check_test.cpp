/*
 * Runs check_blocking against a local HTTP server, always with 2.0.3 as the running version, and
 * then runs desktop_update_check, which wraps the same check in a command record. Before each test
 * the fixture unsets the address override and sets five-second HTTP timeouts. After each test it
 * restores the default timeouts, so neither the caller's environment nor a stalled request changes
 * a result. Outcomes, format errors, connection errors and the choice of address are covered in
 * turn.
 */
#include <gtest/gtest.h>

#include "test_http_server.h"
#include "test_support.h"
#include "updater/platform/http_client.h"
#include "updater/update_check.h"
#include "updater/update_commands.h"

namespace wexachat::updater {
namespace {

using testing::ScopedEnv;
using testing::TestHttpServer;
using testing::TestResponse;

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_http_timeouts({std::chrono::seconds(5), std::chrono::seconds(5)}); }
  // An empty value puts the default timeouts back, so the five-second limits do not carry over to
  // later tests.
  void TearDown() override { platform::set_http_timeouts({}); }

  // Routing again on each call lets one URL serve a new body for each case.
  platform::Result<UpdateCheck> check_document(const std::string& body) {
    server.route("/desktop-update.json", TestResponse::text(body));
    return check_blocking("2.0.3", server.url("/desktop-update.json"));
  }

  // If the variable were set, it would replace every address passed to check_blocking and break
  // every expectation below.
  ScopedEnv no_override{"WEXACHAT_UPDATE_METADATA_URL", std::nullopt};
  TestHttpServer server;
};

struct OutcomeCase {
  std::string document;
  std::optional<std::string> latest;
  bool available;
  std::optional<std::string> installer;
  std::string message;
};

TEST_F(UpdateCheckTest, OutcomeTable) {
  // Each row reads: document, latest, available, installer, message. Row two: a present pc_version
  // beats version, and 2.0.3 equals ours, so 9.9.9 is never offered. Row four: an empty pc_version
  // still wins and strips to nothing. Row eleven: an empty pc_url hides a good url in the same
  // way.
  const OutcomeCase cases[] = {
      {R"({"version":"2.0.4","url":"https://cdn.example/WexaChat.tar.gz"})", "2.0.4", true,
       "https://cdn.example/WexaChat.tar.gz", "发现新版本"},
      {R"({"version":"9.9.9","pc_version":"2.0.3","url":"https://x/a"})", "2.0.3", false, std::nullopt, "已是最新版本"},
      {R"({"version":"2.0.2","url":"https://x/a"})", "2.0.2", false, std::nullopt, "已是最新版本"},
      {R"({"pc_version":"","version":"3.0.0","url":"https://x/a"})", std::nullopt, false, std::nullopt,
       "服务器暂未发布 PC 版本"},
      {R"({"version":"  vV "})", std::nullopt, false, std::nullopt, "服务器暂未发布 PC 版本"},
      {R"({"url":"https://x/a","extra":[1,2]})", std::nullopt, false, std::nullopt, "服务器暂未发布 PC 版本"},
      {R"({"version":null,"pc_version":null})", std::nullopt, false, std::nullopt, "服务器暂未发布 PC 版本"},
      {R"({"version":"  V2.0.4 ","url":"  https://x/pkg.tar.gz \n"})", "2.0.4", true, "https://x/pkg.tar.gz",
       "发现新版本"},
      {R"({"version":"2.0.4","url":"HTTPS://x/a"})", "2.0.4", false, std::nullopt, "服务器暂未提供安装包"},
      {R"({"version":"2.0.4","url":"ftp://x/a"})", "2.0.4", false, std::nullopt, "服务器暂未提供安装包"},
      {R"({"version":"2.0.4","url":"https://x/a","pc_url":""})", "2.0.4", false, std::nullopt, "服务器暂未提供安装包"},
      {R"({"version":"2.0.4","url":"https://x/a","pc_url":"http://y/b"})", "2.0.4", true, "http://y/b", "发现新版本"},
      {R"({"version":"2.0.4"})", "2.0.4", false, std::nullopt, "服务器暂未提供安装包"},
      {R"({"version":"2.0.x","url":"https://x/a"})", "2.0.x", false, std::nullopt, "无法识别服务器上的版本号"},
  };
  for (const auto& c : cases) {
    const auto check = check_document(c.document);
    ASSERT_TRUE(check) << c.document << ": " << check.error();
    EXPECT_EQ(check->current_version, "2.0.3");
    EXPECT_EQ(check->latest_version, c.latest) << c.document;
    EXPECT_EQ(check->available, c.available) << c.document;
    EXPECT_EQ(check->installer_url, c.installer) << c.document;
    EXPECT_EQ(check->message, c.message) << c.document;
  }
}

TEST_F(UpdateCheckTest, FormatErrors) {
  // A wrongly typed known key, a repeated known key, a non-object top level, text that is not
  // JSON, an empty body and trailing text all fail before any version logic runs.
  for (const std::string document : {R"({"version":2.04})", R"({"url":true,"version":"2.0.4"})",
                                     R"({"version":"2.0.4","version":"2.0.5"})", "[]", "not json", "",
                                     R"({"version":"2.0.4"} trailing)"}) {
    const auto check = check_document(document);
    ASSERT_FALSE(check) << document;
    EXPECT_TRUE(check.error().starts_with("更新信息格式错误：")) << check.error();
  }
  // Unknown keys may repeat and hold anything.
  EXPECT_TRUE(check_document(R"({"notes":1,"notes":{"a":[]},"version":"2.0.4"})"));
}

TEST_F(UpdateCheckTest, ServerFailuresAreConnectionErrors) {
  // A 404 carries the connection prefix, not the format one, which keeps an unreachable document
  // apart from a malformed one.
  server.route("/missing.json", TestResponse::text("no", 404));
  const auto missing = check_blocking("2.0.3", server.url("/missing.json"));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().starts_with("无法连接更新服务器：")) << missing.error();
}

TEST_F(UpdateCheckTest, AddressChoice) {
  server.route("/desktop-update.json", TestResponse::text(R"({"version":"2.0.4","url":"https://x/a"})"));
  const std::string address = server.url("/desktop-update.json");

  // These three fail the scheme check, which is case-sensitive, so no request is made; the zero
  // hit count confirms it.
  EXPECT_EQ(check_blocking("2.0.3", std::nullopt)->message, "未配置更新源");
  EXPECT_EQ(check_blocking("2.0.3", std::string("ftp://x/doc.json"))->message, "未配置更新源");
  EXPECT_EQ(check_blocking("2.0.3", std::string("HTTP://x/doc.json"))->message, "未配置更新源");
  EXPECT_EQ(server.total_hits(), 0u);
  // Padding is trimmed before the scheme check, so this address is fetched: first hit.
  EXPECT_EQ(check_blocking("2.0.3", "  " + address + "\t")->message, "发现新版本");
  {
    // A set but empty variable still replaces the argument and then fails the scheme check; the
    // blank text below trims to the same empty address.
    ScopedEnv empty("WEXACHAT_UPDATE_METADATA_URL", "");
    EXPECT_EQ(check_blocking("2.0.3", address)->message, "未配置更新源");
  }
  {
    ScopedEnv blank("WEXACHAT_UPDATE_METADATA_URL", "   ");
    EXPECT_EQ(check_blocking("2.0.3", address)->message, "未配置更新源");
  }
  {
    // A padded variable is trimmed and used even though no argument is given: second hit.
    ScopedEnv set("WEXACHAT_UPDATE_METADATA_URL",
                  " " + address + " ");
    EXPECT_EQ(check_blocking("2.0.3", std::nullopt)->message, "发现新版本");
  }
  {
    // A variable that is not valid UTF-8 is ignored and the argument is used.
    ScopedEnv invalid("WEXACHAT_UPDATE_METADATA_URL", "http://\xff/doc.json");
    EXPECT_EQ(check_blocking("2.0.3", address)->message, "发现新版本");
  }
  // The third hit came from the argument used in place of the invalid variable; the empty and
  // blank variables never reached the server.
  EXPECT_EQ(server.hits("/desktop-update.json"), 3u);
}

TEST_F(UpdateCheckTest, CommandAnswersTheRecord) {
  server.route("/desktop-update.json", TestResponse::text(R"({"version":"2.0.4","url":"https://x/a"})"));
  const auto result = desktop_update_check(Json{{"metadataUrl", server.url("/desktop-update.json")}});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value, (Json{{"current_version", "2.0.3"},
                                {"latest_version", "2.0.4"},
                                {"available", true},
                                {"installer_url", "https://x/a"},
                                {"message", "发现新版本"}}));
  // A null metadataUrl reads as absent, so the command succeeds with the not-configured record
  // rather than failing.
  const auto unconfigured = desktop_update_check(Json{{"metadataUrl", nullptr}});
  ASSERT_TRUE(unconfigured.ok);
  EXPECT_TRUE(unconfigured.value["latest_version"].is_null());
  EXPECT_TRUE(unconfigured.value["installer_url"].is_null());
  EXPECT_EQ(unconfigured.value["message"], "未配置更新源");
  // An unrouted path answers 404 and surfaces as a failed command carrying the check's connection
  // message.
  const auto failed = desktop_update_check(Json{{"metadataUrl", server.url("/nothing")}});
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(failed.error.starts_with("无法连接更新服务器：HTTP 404"));
}

}  // namespace
}  // namespace wexachat::updater
