/*
 * Tests http_get against a local test server, using a receiver that records the head and every
 * body block it gets. The cases cover block size and request headers, the redirect limit, failures
 * reported before any head, the two statuses for broken bodies, and exceptions from the receiver.
 * The fixture shortens the HTTP timeouts in SetUp and resets them with an empty value in TearDown.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "test_http_server.h"
#include "updater/platform/http_client.h"

namespace wexachat::platform {
namespace {

using testing::TestHttpServer;
using testing::TestResponse;

// heads shows whether on_head ran once per transfer rather than once per redirect hop, and
// largest_block checks the block size limit.
class CollectingReceiver : public BodyReceiver {
 public:
  bool on_head(const ResponseHead& received) override {
    head = received;
    ++heads;
    return true;
  }
  bool on_block(const char* data, std::size_t size) override {
    body.append(data, size);
    largest_block = std::max(largest_block, size);
    return true;
  }
  std::optional<ResponseHead> head;
  int heads = 0;
  std::string body;
  std::size_t largest_block = 0;
};

class HttpClient : public ::testing::Test {
 protected:
  void SetUp() override { set_http_timeouts({std::chrono::seconds(5), std::chrono::milliseconds(500)}); }
  void TearDown() override { set_http_timeouts({}); }
  TestHttpServer server;
};

TEST_F(HttpClient, SendsUserAgentAndStreamsInBlocksOfAtMost64KiB) {
  TestResponse big;
  // 300,000 bytes is more than four 64 KiB blocks (262,144 bytes), so the body must arrive in
  // several blocks.
  big.generated_length = 300'000;
  server.route("/big", big);
  CollectingReceiver receiver;
  const auto outcome = http_get(server.url("/big"), receiver);
  ASSERT_EQ(outcome.status, FetchStatus::complete) << outcome.message;
  EXPECT_EQ(receiver.heads, 1);
  EXPECT_EQ(receiver.head->content_length, 300'000u);
  EXPECT_EQ(receiver.body.size(), 300'000u);
  EXPECT_LE(receiver.largest_block, kTransferBlock);
  const auto request = server.requests().at(0);
  EXPECT_EQ(request.headers.at("user-agent"), "WexaChat-Desktop/2.0.3");
  // The request must not ask for any content encoding.
  EXPECT_EQ(request.headers.count("accept-encoding"), 0u);
}

TEST_F(HttpClient, FollowsFiveRedirectsButNotSix) {
  server.route("/target", TestResponse::text("done"));
  for (int i = 1; i <= 6; ++i) {
    // hop1 leads to /target and each hopN to hop(N-1), so hop5 needs five redirects and hop6 needs
    // six. Odd hops use a relative 302 and even hops an absolute 301.
    const std::string next = i == 1 ? "/target" : "/hop" + std::to_string(i - 1);
    // Relative and absolute addresses both resolve.
    server.route("/hop" + std::to_string(i), TestResponse::redirect(i % 2 ? next : server.url(next), i % 2 ? 302 : 301));
  }
  CollectingReceiver five;
  const auto ok = http_get(server.url("/hop5"), five);
  ASSERT_EQ(ok.status, FetchStatus::complete) << ok.message;
  EXPECT_EQ(five.body, "done");
  EXPECT_EQ(five.heads, 1);

  CollectingReceiver six;
  const auto too_many = http_get(server.url("/hop6"), six);
  EXPECT_EQ(too_many.status, FetchStatus::request_failed);
  EXPECT_NE(too_many.message.find("redirect"), std::string::npos);
  // A chain that fails never reaches the receiver.
  EXPECT_EQ(six.heads, 0);
}

TEST_F(HttpClient, RequestFailuresComeBeforeAnyBody) {
  server.route("/missing", TestResponse::text("gone", 404));
  // A redirect to a scheme other than HTTP is refused.
  server.route("/to-ftp", TestResponse::redirect("ftp://127.0.0.1/x"));
  CollectingReceiver receiver;
  const auto missing = http_get(server.url("/missing"), receiver);
  EXPECT_EQ(missing.status, FetchStatus::request_failed);
  EXPECT_EQ(missing.message, "HTTP 404 Not Found");
  EXPECT_EQ(http_get(server.url("/to-ftp"), receiver).status, FetchStatus::request_failed);
  // Neither failure delivered a head or any body.
  EXPECT_EQ(receiver.heads, 0);
  EXPECT_TRUE(receiver.body.empty());

  // The address is built before the server stops, so the request meets a closed port and must
  // still report a message.
  const std::string closed = "http://127.0.0.1:" + std::to_string(server.port()) + "/x";
  server.stop();
  const auto refused = http_get(closed, receiver);
  EXPECT_EQ(refused.status, FetchStatus::request_failed);
  EXPECT_FALSE(refused.message.empty());
}

TEST_F(HttpClient, BrokenBodiesAreToldApart) {
  TestResponse short_body = TestResponse::text(std::string(1000, 'a'));
  // The head announces 2000 bytes but only 1000 arrive, giving body_short with the 1000 bytes
  // kept.
  short_body.announced_length = 2000;
  server.route("/short", short_body);
  TestResponse cut_chunked = TestResponse::text(std::string(5000, 'a'));
  cut_chunked.framing = TestResponse::Framing::chunked;
  cut_chunked.chunk_size = 1000;
  // The connection ends after 2000 of 5000 bytes inside the chunked stream, which counts as
  // body_failed rather than short.
  cut_chunked.cut_after = 2000;
  server.route("/cut", cut_chunked);
  TestResponse stalled = TestResponse::text(std::string(5000, 'a'));
  // After 100 bytes the server goes silent, and the shortened timeout turns this into body_failed
  // with those 100 bytes delivered.
  stalled.stall_after = 100;
  server.route("/stall", stalled);

  CollectingReceiver a;
  EXPECT_EQ(http_get(server.url("/short"), a).status, FetchStatus::body_short);
  EXPECT_EQ(a.body.size(), 1000u);
  CollectingReceiver b;
  EXPECT_EQ(http_get(server.url("/cut"), b).status, FetchStatus::body_failed);
  CollectingReceiver c;
  const auto stall = http_get(server.url("/stall"), c);
  EXPECT_EQ(stall.status, FetchStatus::body_failed);
  EXPECT_EQ(c.body.size(), 100u);
}

TEST_F(HttpClient, ReceiverExceptionsReachTheCaller) {
  server.route("/file", TestResponse::text("data"));
  struct Throwing : BodyReceiver {
    bool on_head(const ResponseHead&) override { return true; }
    bool on_block(const char*, std::size_t) override { throw std::runtime_error("boom"); }
  } receiver;
  // An exception from on_block propagates out of http_get instead of becoming a status.
  EXPECT_THROW(http_get(server.url("/file"), receiver), std::runtime_error);
}

}  // namespace
}  // namespace wexachat::platform
