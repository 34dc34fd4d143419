/*
 * Exercises desktop_download_file end to end against a local HTTP server, with HOME redirected so
 * files land in a temporary Downloads folder. The FileDownload fixture builds that environment,
 * routes responses per test and records every emitted event. Tests cover naming, hostile names,
 * missing Content-Length, two concurrent downloads, a table of failures judged by message and
 * leftover files, a file size limit, and an unusable folder.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include "downloads/download_commands.h"
#include "test_http_server.h"
#include "test_support.h"
#include "updater/platform/http_client.h"

namespace wexachat {
namespace {

namespace fs = std::filesystem;
using testing::EventLog;
using testing::ScopedEnv;
using testing::TempDir;
using testing::TestHttpServer;
using testing::TestResponse;

class FileDownload : public ::testing::Test {
public:
  // 5-second timeouts keep a hung transfer from stalling the suite; TearDown sets them back to an
  // empty value.
  void SetUp() override { platform::set_http_timeouts({std::chrono::seconds(5), std::chrono::seconds(5)}); }
  void TearDown() override {
    server.release();
    platform::set_http_timeouts({});
  }

  CommandResult download(const std::string& path, const std::string& name, const std::string& id = "7-9-1700000000000") {
    // Paths starting with '/' become server URLs. Anything else is sent as written, which lets
    // cases pass padded, foreign-scheme or upper-case addresses.
    const std::string url = path.starts_with("/") ? server.url(path) : path;
    return desktop_download_file(Json{{"id", id}, {"url", url}, {"name", name}}, emitter);
  }
  std::vector<std::string> saved() const { return testing::list_names(downloads); }

  TempDir tmp;
  fs::path home = tmp.path() / "home";
  fs::path downloads = home / "Downloads";
  // These members are declared after tmp and home because members initialise in declaration order
  // and these read home.
  ScopedEnv set_home{"HOME", home.string()};
  ScopedEnv no_config{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv no_explicit{"XDG_DOWNLOAD_DIR", std::nullopt};
  TestHttpServer server;
  EventLog events;
  EventEmitter emitter = [this](const std::string& name, const Json& payload) { events(name, payload); };
};

TEST_F(FileDownload, SavesUnderTheSafeNameWithProgress) {
  const std::string body(700'000, 'f');
  TestResponse response = TestResponse::text(body);
  response.chunk_size = 100'000;
  server.route("/file", response);

  const auto result = download("  /file", "a/b\\c.txt");
  ASSERT_FALSE(result.ok);  // the address must be trimmed http(s), "  /file" is neither
  EXPECT_EQ(result.error, "下载地址无效");

  // Spaces and a newline around a real address are trimmed, and only "c.txt" of the name survives.
  const auto saved_file = desktop_download_file(
      Json{{"id", "7-9-1"}, {"url", " " + server.url("/file") + "\n"}, {"name", "a/b\\c.txt"}}, emitter);
  ASSERT_TRUE(saved_file.ok) << saved_file.error;
  EXPECT_EQ(saved_file.value, (downloads / "c.txt").string());
  EXPECT_EQ(testing::read_file(downloads / "c.txt"), body);
  EXPECT_EQ(saved(), std::vector<std::string>{"c.txt"});

  const auto log = events.events();
  ASSERT_GE(log.size(), 2u);
  for (const auto& [name, payload] : log) {
    EXPECT_EQ(name, "wexachat-file-download-progress");
    // Every event reports the announced 700000-byte total; the last one, sent after the transfer,
    // carries the full count.
    EXPECT_EQ(payload, (Json{{"id", "7-9-1"}, {"downloaded", payload["downloaded"]}, {"total", body.size()}}));
  }
  EXPECT_EQ(log.back().second["downloaded"], body.size());
}

TEST_F(FileDownload, TakenNamesGetANumber) {
  server.route("/file", TestResponse::text("new"));
  testing::write_file(downloads / "report.pdf", "first");
  ASSERT_TRUE(download("/file", "report.pdf").ok);
  // By now report.pdf and "report (1).pdf" are on disk, so this download lands on "report
  // (2).pdf".
  ASSERT_TRUE(download("/file", "report.pdf").ok);
  testing::write_file(downloads / "archive.tar.gz", "first");
  ASSERT_TRUE(download("/file", "archive.tar.gz").ok);
  EXPECT_EQ(saved(), (std::vector<std::string>{"archive.tar (1).gz", "archive.tar.gz", "report (1).pdf",
                                               "report (2).pdf", "report.pdf"}));
  // The existing file is never overwritten.
  EXPECT_EQ(testing::read_file(downloads / "report.pdf"), "first");
}

TEST_F(FileDownload, HostileNamesStayInTheDownloadsFolder) {
  server.route("/file", TestResponse::text("payload"));
  // Both ".." and 400 dots reduce to the fallback name, so the second of them takes the number
  // (1); the NUL byte becomes '_'.
  const std::vector<std::string> names = {"../../escape.txt", "/etc/cron.d/job",       "..",
                                         std::string("nul\0byte", 8), std::string(400, '.'), "..\\..\\win.ini"};
  for (const auto& name : names) {
    const auto result = download("/file", name);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(fs::path(result.value.get<std::string>()).parent_path(), downloads);
  }
  EXPECT_EQ(saved(), (std::vector<std::string>{"escape.txt", "job", "nul_byte", "win.ini", "下载的文件",
                                               "下载的文件 (1)"}));
  // Nothing was written beside the Downloads folder.
  EXPECT_EQ(testing::list_names(home), std::vector<std::string>{"Downloads"});
}

TEST_F(FileDownload, WithoutContentLengthNoCompletenessCheck) {
  TestResponse response = TestResponse::text(std::string(200'000, 'z'));
  response.framing = TestResponse::Framing::chunked;
  server.route("/file", response);
  const auto result = download("/file", "notes.txt");
  ASSERT_TRUE(result.ok) << result.error;
  // With chunked framing there is no Content-Length, so total stays null and the completeness
  // check is skipped.
  for (const auto& [name, payload] : events.events()) EXPECT_TRUE(payload["total"].is_null());
}

TEST_F(FileDownload, TwoDownloadsAtOnceKeepApart) {
  TestResponse slow = TestResponse::text(std::string(400'000, 's'));
  // Eight 50000-byte chunks sent 20 ms apart keep both transfers running at once, so each reserves
  // its name while the other holds one.
  slow.chunk_size = 50'000;
  slow.chunk_delay = std::chrono::milliseconds(20);
  server.route("/a", slow);
  server.route("/b", slow);
  CommandResult first;
  CommandResult second;
  std::thread a([&] { first = download("/a", "same.bin", "1-1-1"); });
  std::thread b([&] { second = download("/b", "same.bin", "1-2-1"); });
  a.join();
  b.join();
  ASSERT_TRUE(first.ok && second.ok) << first.error << second.error;
  EXPECT_NE(first.value, second.value);
  EXPECT_EQ(saved(), (std::vector<std::string>{"same (1).bin", "same.bin"}));
  std::map<std::string, std::uint64_t> last;
  // Progress of the two downloads must not mix: each id's last count is its own full 400000 bytes.
  for (const auto& [name, payload] : events.events()) last[payload["id"]] = payload["downloaded"];
  EXPECT_EQ(last, (std::map<std::string, std::uint64_t>{{"1-1-1", 400'000}, {"1-2-1", 400'000}}));
}

struct FailureCase {
  std::string name;
  std::function<void(FileDownload&, TestHttpServer&)> prepare;
  std::string url;
  std::string message;  // exact, or a prefix when it ends with "："
  std::vector<std::string> files_after;
};

TEST_F(FileDownload, FailureTable) {
  const auto route = [](TestResponse response) {
    return [response](FileDownload&, TestHttpServer& s) { s.route("/file", response); };
  };
  TestResponse short_body = TestResponse::text(std::string(100'000, 'x'));
  // One byte more is announced than sent, so the transfer ends short and the length check rejects
  // it.
  short_body.announced_length = 100'001;
  TestResponse stalled = TestResponse::text(std::string(100'000, 'x'));
  stalled.stall_after = 1000;
  TestResponse cut = TestResponse::text(std::string(100'000, 'x'));
  cut.framing = TestResponse::Framing::chunked;
  cut.cut_after = 5000;
  TestResponse slow = TestResponse::text(std::string(300'000, 'x'));
  slow.chunk_size = 50'000;
  slow.chunk_delay = std::chrono::milliseconds(10);

  const FailureCase cases[] = {
      {"not-http", route(TestResponse::text("x")), "file:///etc/passwd", "下载地址无效", {}},
      {"upper-case-scheme", route(TestResponse::text("x")), "HTTP://127.0.0.1/file", "下载地址无效", {}},
      {"request-404", [](auto&, auto&) {}, "/missing", "下载失败：HTTP 404 Not Found", {}},
      {"temporary-not-creatable",
       [&](FileDownload& t, TestHttpServer& s) {
         s.route("/file", TestResponse::text("x"));
         // A folder in place of the temporary file makes on_head fail, and that folder is still
         // there afterwards.
         fs::create_directories(t.downloads / "name.txt.wcdownload");
       },
       "/file",
       "无法写入文件：",
       {"name.txt.wcdownload"}},
      {"stalled",
       [&](auto&, TestHttpServer& s) {
         // The shortened second timeout ends the transfer half a second into the stall that starts
         // after 1000 bytes.
         platform::set_http_timeouts({std::chrono::seconds(5), std::chrono::milliseconds(500)});
         s.route("/file", stalled);
       },
       "/file",
       "下载中断：",
       {}},
      {"chunked-cut", route(cut), "/file", "下载中断：", {}},
      {"fewer-than-content-length", route(short_body), "/file", "文件下载不完整，请重试", {}},
      {"rename-fails",
       [&](FileDownload& t, TestHttpServer& s) {
         s.route("/file", slow);
         // The user puts a folder where the file is going while it downloads.
         t.emitter = [&t](const std::string& name, const Json& payload) {
           t.events(name, payload);
           // Runs on each progress event, including the one sent just before the move, so the
           // folder at name.txt exists when move_to runs.
           testing::write_file(t.downloads / "name.txt" / "inside", "x");
         };
       },
       "/file",
       "保存文件失败：",
       {"name.txt"}},
      {"worker-fails",
       [&](FileDownload& t, TestHttpServer& s) {
         s.route("/file", TestResponse::text("x"));
         // The throw escapes the download and is caught by desktop_download_file's handler.
         t.emitter = [](const std::string&, const Json&) { throw std::runtime_error("emitter gone"); };
       },
       "/file",
       "下载任务失败：emitter gone",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty Downloads folder and the default recording emitter, since
    // some cases replace both.
    fs::remove_all(downloads);
    fs::create_directories(downloads);
    emitter = [this](const std::string& name, const Json& payload) { events(name, payload); };
    c.prepare(*this, server);
    const auto result = download(c.url, "name.txt");
    ASSERT_FALSE(result.ok);
    if (c.message.ends_with("：")) {
      EXPECT_TRUE(result.error.starts_with(c.message)) << result.error;
      EXPECT_GT(result.error.size(), c.message.size());
    } else {
      EXPECT_EQ(result.error, c.message);
    }
    EXPECT_EQ(saved(), c.files_after);
    // Undoes the stalled case's shorter timeout for the cases that follow.
    platform::set_http_timeouts({std::chrono::seconds(5), std::chrono::seconds(5)});
  }
}

TEST_F(FileDownload, WriteFailureRemovesTheTemporaryFile) {
  server.route("/file", TestResponse::text(std::string(2 * 1024 * 1024, 'w')));
  ::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the 512 KiB file size limit fails with an error instead of
  // killing the process; the 2 MiB body crosses that limit.
  rlimit original{};
  ::getrlimit(RLIMIT_FSIZE, &original);
  rlimit limited = original;
  limited.rlim_cur = 512 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const auto result = download("/file", "big.bin");
  ::setrlimit(RLIMIT_FSIZE, &original);
  EXPECT_TRUE(result.error.starts_with("保存文件失败：")) << result.error;
  // Neither the final name nor the temporary file is left behind.
  EXPECT_TRUE(saved().empty());
}

TEST_F(FileDownload, MissingOrUnusableDownloadsFolder) {
  server.route("/file", TestResponse::text("x"));
  {
    ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_EQ(download("/file", "a.txt").error, "找不到系统的下载文件夹");
  }
  // A regular file where home should be makes creating Downloads fail.
  testing::write_file(home, "a file where the home folder belongs");
  const auto result = download("/file", "a.txt");
  EXPECT_TRUE(result.error.starts_with("无法打开下载文件夹：")) << result.error;
  // Both folder failures happen before any request is sent.
  EXPECT_EQ(server.total_hits(), 0u);
}

}  // namespace
}  // namespace wexachat
