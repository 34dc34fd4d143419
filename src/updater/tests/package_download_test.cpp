/*
 * Exercises desktop_update_download end to end against a local TestHttpServer, checking where the
 * package ends up, which progress events are emitted and which error text comes back for each
 * failure. Each test gets its own temp directory with TMPDIR pointed at it, and the tests expect
 * the update folder at tmp/WexaChatUpdate; `finished` and `partial` are the names expected for
 * version 2.0.4 as a macOS app. SetUp sets both HTTP timeouts to 5 seconds, and TearDown releases
 * any stalled server answers before resetting them. After every call the tests check that the
 * shared busy flag is cleared again.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <stdexcept>
#include <thread>

#include "test_http_server.h"
#include "test_support.h"
#include "updater/platform/http_client.h"
#include "updater/sha256.h"
#include "updater/update_commands.h"

namespace wexachat {
namespace {

namespace fs = std::filesystem;
using testing::EventLog;
using testing::ScopedEnv;
using testing::TempDir;
using testing::TestHttpServer;
using testing::TestResponse;

// 1.5 MiB: above the 1 MiB size the gzip-under-one-mebibyte case shows is refused, and six 256 KiB
// chunks in the happy-path test.
constexpr std::size_t kPackageSize = 1536 * 1024;

// A body that passes the installer check: the two gzip magic bytes followed by `fill`, so
// different fills give same-sized packages with different digests; size must be at least 2.
std::string gzip_package(std::size_t size = kPackageSize, char fill = 'p') {
  std::string bytes(size, fill);
  bytes[0] = '\x1f';
  bytes[1] = '\x8b';
  return bytes;
}

// Lower-case hex SHA-256 of the whole string, since hex emits two lower-case digits per byte.
std::string sha256_of(const std::string& bytes) {
  updater::Sha256 sha;
  sha.update(bytes.data(), bytes.size());
  return updater::hex(sha.finish());
}

class PackageDownload : public ::testing::Test {
 protected:
  // Short timeouts keep a broken download from hanging a test; the stalled case in FailureTable
  // lowers the second one and the loop restores it.
  void SetUp() override { platform::set_http_timeouts({std::chrono::seconds(5), std::chrono::seconds(5)}); }
  void TearDown() override {
    // Lets any response still waiting in a stall finish its body before the server is destroyed,
    // then resets the timeouts with an empty value.
    server.release();
    platform::set_http_timeouts({});
  }

  // Only url and version carry values, and sha256, expectedSize and fileName are null; keys in
  // `extra` override these, so a test can set a digest, a size or a different url.
  Json args(const std::string& path, Json extra = Json::object()) {
    Json a = {{"url", server.url(path)}, {"version", "2.0.4"}, {"sha256", nullptr}, {"expectedSize", nullptr},
              {"fileName", nullptr}};
    if (extra.is_object()) a.update(extra);
    return a;
  }
  // `emitter` is a member, so a test that reassigns it changes what every later call uses.
  CommandResult download(const Json& a) { return desktop_update_download(a, state, emitter); }
  std::vector<std::string> folder_names() const { return testing::list_names(folder); }

  TempDir tmp;
  // Declared after tmp, so TMPDIR names the temp directory for the fixture's lifetime and is
  // restored before tmp is removed.
  ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
  fs::path folder = tmp.path() / "WexaChatUpdate";
  fs::path finished = folder / "WexaChat-2.0.4-macos-app.tar.gz";
  fs::path partial = folder / "WexaChat-2.0.4-macos-app.download";
  TestHttpServer server;
  UpdateState state;
  EventLog events;
  // Records every event; tests replace this lambda to cancel or throw from inside the download.
  EventEmitter emitter = [this](const std::string& name, const Json& payload) { events(name, payload); };
};

TEST_F(PackageDownload, VerifiedPackageIsMovedIntoPlaceWithProgress) {
  const std::string package = gzip_package();
  TestResponse response = TestResponse::text(package);
  // 1536 KiB in 256 KiB chunks gives six writes, enough for several progress events.
  response.chunk_size = 256 * 1024;
  server.route("/WexaChat.tar.gz", response);
  const std::string digest = sha256_of(package);
  std::string shouted = digest;
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  const auto result = download(args("/WexaChat.tar.gz", {{"version", "2.0.4 beta/1"},
                                                         {"sha256", "  " + shouted + " "},
                                                         {"expectedSize", kPackageSize}}));
  ASSERT_TRUE(result.ok) << result.error;
  const fs::path expected = folder / "WexaChat-2.0.4_beta_1-macos-app.tar.gz";
  EXPECT_EQ(result.value, expected.string());
  EXPECT_EQ(testing::read_file(expected), package);
  // Only the finished file remains, so the partial download file must have been renamed or
  // removed.
  EXPECT_EQ(folder_names(), std::vector<std::string>{"WexaChat-2.0.4_beta_1-macos-app.tar.gz"});
  EXPECT_FALSE(state.busy->load());

  const auto log = events.events();
  // At least two events, so progress is reported during the transfer and not only at the end.
  ASSERT_GE(log.size(), 2u);
  std::uint64_t previous = 0;
  for (const auto& [name, payload] : log) {
    EXPECT_EQ(name, "wexachat-update-progress");
    EXPECT_EQ(payload.size(), 2u);
    EXPECT_EQ(payload.begin().key(), "downloaded");  // the page sees the keys in this order
    EXPECT_EQ(payload["total"], kPackageSize);
    // Reported progress never goes backwards from one event to the next.
    EXPECT_GE(payload["downloaded"].get<std::uint64_t>(), previous);
    previous = payload["downloaded"].get<std::uint64_t>();
  }
  // The last event reports the whole package.
  EXPECT_EQ(log.back().second["downloaded"], kPackageSize);
}

// Each slash in the version becomes an underscore while the dots stay, so the result is a plain
// name inside the update folder and nothing else appears in tmp.
TEST_F(PackageDownload, VersionTextCannotLeaveTheUpdateFolder) {
  server.route("/pkg", TestResponse::text(gzip_package()));
  const auto result = download(args("/pkg", {{"version", "../../../evil/x"}}));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value, (folder / "WexaChat-.._.._.._evil_x-macos-app.tar.gz").string());
  EXPECT_EQ(testing::list_names(tmp.path()), std::vector<std::string>{"WexaChatUpdate"});
}

TEST_F(PackageDownload, WithoutContentLengthOnlyExpectedSizeIsCompared) {
  TestResponse response = TestResponse::text(gzip_package());
  // Neither Content-Length nor chunked framing: the body ends when the server closes the
  // connection.
  response.framing = TestResponse::Framing::close_delimited;
  server.route("/pkg", response);

  // With no Content-Length to compare, the only size check left is expectedSize, one byte too
  // large here.
  const auto wrong_size = download(args("/pkg", {{"expectedSize", kPackageSize + 1}}));
  EXPECT_EQ(wrong_size.error, "安装包下载不完整，请重试");
  // The failed attempt leaves neither a finished nor a partial file.
  EXPECT_TRUE(folder_names().empty());

  const auto ok = download(args("/pkg"));
  ASSERT_TRUE(ok.ok) << ok.error;
  // Covers events from both calls: without a Content-Length, total is null in every one.
  for (const auto& [name, payload] : events.events()) EXPECT_TRUE(payload["total"].is_null());
  EXPECT_EQ(events.events().back().second["downloaded"], kPackageSize);
}

struct FailureCase {
  std::string name;
  // Runs after the loop has recreated an empty update folder; it may add routes, files or
  // timeouts.
  std::function<void(PackageDownload&, TestHttpServer&, const fs::path& folder)> prepare;
  Json extra;
  std::string message;  // exact, or a prefix when it ends with "："
  // Sorted names expected in the update folder after the failure.
  std::vector<std::string> files_after;
};

TEST_F(PackageDownload, FailureTable) {
  // Sixty-four zeros: a well-formed digest that none of the bodies here will match.
  const std::string other_digest(64, '0');
  // Some cases need no setup: a url with a leading space and the ftp scheme, and a fileName ending
  // in .EXE with a trailing space. request-404 leaves a stale partial file that must be gone
  // afterwards. The two cases whose names mention the signature show the order of checks: the size
  // is checked before the digest, and the digest before the gzip check.
  const FailureCase cases[] = {
      {"not-http", [](auto&, auto&, auto&) {}, {{"url", " ftp://127.0.0.1/x.tar.gz"}}, "安装包地址无效", {}},
      {"windows", [](auto&, auto&, auto&) {}, {{"fileName", "WexaChat-Setup.EXE "}}, "这个安装包不适用于当前系统", {}},
      {"request-404",
       [](auto&, auto&, const fs::path& folder) { testing::write_file(folder / "WexaChat-2.0.4-macos-app.download", "old"); },
       {{"url", "/missing"}},
       "下载失败：HTTP 404 Not Found",
       {}},
      {"redirect-loop",
       [](auto&, TestHttpServer& s, auto&) {
         // Seven hops /loop0 through /loop7, and /loop7 has no route, so only the prefix and some
         // detail after it are checked.
         for (int i = 0; i < 7; ++i) s.route("/loop" + std::to_string(i), TestResponse::redirect("/loop" + std::to_string(i + 1)));
       },
       {{"url", "/loop0"}},
       "下载失败：",
       {}},
      {"partial-not-creatable",
       [](auto&, TestHttpServer& s, const fs::path& folder) {
         s.route("/pkg", TestResponse::text(gzip_package()));
         // A directory sits where the partial file goes, so it cannot be opened for writing, and
         // it must still be there afterwards.
         fs::create_directories(folder / "WexaChat-2.0.4-macos-app.download");
       },
       {},
       "无法写入安装包：",
       {"WexaChat-2.0.4-macos-app.download"}},
      {"stalled",
       [](auto&, TestHttpServer& s, auto&) {
         platform::set_http_timeouts({std::chrono::seconds(5), std::chrono::milliseconds(500)});
         TestResponse r = TestResponse::text(gzip_package());
         // Sends 200,000 bytes and then waits for release(), which no one calls here, so only the
         // client timeout can end the transfer.
         r.stall_after = 200'000;
         s.route("/pkg", r);
       },
       {},
       "下载中断：",
       {}},
      {"chunked-cut",
       [](auto&, TestHttpServer& s, auto&) {
         TestResponse r = TestResponse::text(gzip_package());
         r.framing = TestResponse::Framing::chunked;
         // Closes the connection after 300,000 bytes without sending the final zero-length chunk.
         r.cut_after = 300'000;
         s.route("/pkg", r);
       },
       {},
       "下载中断：",
       {}},
      {"shorter-than-announced",
       [](auto&, TestHttpServer& s, auto&) {
         TestResponse r = TestResponse::text(gzip_package());
         // Content-Length promises 10 bytes more than are sent before the connection closes.
         r.announced_length = kPackageSize + 10;
         s.route("/pkg", r);
       },
       {},
       "安装包下载不完整，请重试",
       {}},
      {"size-checked-before-digest-and-signature",
       [](auto&, TestHttpServer& s, auto&) { s.route("/pkg", TestResponse::text(std::string(kPackageSize, 'x'))); },
       {{"expectedSize", kPackageSize + 1}, {"sha256", other_digest}},
       "安装包下载不完整，请重试",
       {}},
      {"digest-before-signature",
       [](auto&, TestHttpServer& s, auto&) { s.route("/pkg", TestResponse::text(std::string(kPackageSize, 'x'))); },
       {{"sha256", other_digest}},
       "安装包校验失败，请重新下载",
       {}},
      {"not-gzip",
       [](auto&, TestHttpServer& s, auto&) { s.route("/pkg", TestResponse::text(std::string(kPackageSize, 'x'))); },
       {},
       "下载到的文件不是有效的安装包",
       {}},
      {"gzip-under-one-mebibyte",
       [](auto&, TestHttpServer& s, auto&) { s.route("/pkg", TestResponse::text(gzip_package(1024 * 1024 - 1))); },
       {},
       "下载到的文件不是有效的安装包",
       {}},
      {"rename-onto-folder",
       [](auto&, TestHttpServer& s, const fs::path& folder) {
         s.route("/pkg", TestResponse::text(gzip_package()));
         // A non-empty directory at the finished name, so moving the download into place fails and
         // the directory is left as it was.
         testing::write_file(folder / "WexaChat-2.0.4-macos-app.tar.gz" / "keep", "x");
       },
       {},
       "准备安装包失败：",
       {"WexaChat-2.0.4-macos-app.tar.gz"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty update folder, whatever the previous case left behind.
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.prepare(*this, server, folder);
    Json a = args("/pkg", c.extra);
    // Relative urls from `extra` are pointed at the server; the ftp url starts with a space, so it
    // is passed on unchanged.
    if (a["url"].get<std::string>().starts_with("/")) a["url"] = server.url(a["url"]);
    const auto result = download(a);
    ASSERT_FALSE(result.ok);
    // Messages ending in a full-width colon are prefixes, and some detail must follow them.
    if (c.message.ends_with("：")) {
      EXPECT_TRUE(result.error.starts_with(c.message)) << result.error;
      EXPECT_GT(result.error.size(), c.message.size());
    } else {
      EXPECT_EQ(result.error, c.message);
    }
    EXPECT_EQ(folder_names(), c.files_after);
    EXPECT_FALSE(state.busy->load());
    platform::set_http_timeouts({std::chrono::seconds(5), std::chrono::seconds(5)});
  }
}

TEST_F(PackageDownload, UpdateFolderThatCannotBeCreated) {
  // A regular file where the update folder belongs: the call must fail before any request and
  // leave the file's content untouched.
  testing::write_file(folder, "a file where the folder belongs");
  server.route("/pkg", TestResponse::text(gzip_package()));
  const auto result = download(args("/pkg"));
  EXPECT_TRUE(result.error.starts_with("无法创建更新目录：")) << result.error;
  EXPECT_EQ(testing::read_file(folder), "a file where the folder belongs");
  EXPECT_EQ(server.total_hits(), 0u);
}

TEST_F(PackageDownload, FolderWritableByOthersIsRefused) {
  fs::create_directories(folder);
  testing::write_file(finished, gzip_package());
  // Others-write permission on an existing folder makes the call fail with the folder-creation
  // message, even though a finished package is already there, and no request is made.
  fs::permissions(folder, fs::perms::others_write, fs::perm_options::add);
  server.route("/pkg", TestResponse::text(gzip_package()));
  const auto result = download(args("/pkg"));
  EXPECT_TRUE(result.error.starts_with("无法创建更新目录：")) << result.error;
  EXPECT_EQ(server.total_hits(), 0u);
}

TEST_F(PackageDownload, DiskWriteFailureRemovesThePartialFile) {
  server.route("/pkg", TestResponse::text(gzip_package()));
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit original{};
  ::getrlimit(RLIMIT_FSIZE, &original);
  rlimit limited = original;
  // 512 KiB, less than the 1.5 MiB package, so the write fails partway through.
  limited.rlim_cur = 512 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The limit is restored right after the call, before any expectation can end the test.
  const auto result = download(args("/pkg"));
  ::setrlimit(RLIMIT_FSIZE, &original);
  EXPECT_TRUE(result.error.starts_with("保存安装包失败：")) << result.error;
  // The partial file written up to the limit must be removed.
  EXPECT_TRUE(folder_names().empty());
}

TEST_F(PackageDownload, CancelDuringTransfer) {
  // 4 MiB in 64 KiB chunks with 20 ms between chunks, so the transfer is still running when cancel
  // is set.
  TestResponse slow = TestResponse::text(gzip_package(4 * 1024 * 1024));
  slow.chunk_delay = std::chrono::milliseconds(20);
  server.route("/pkg", slow);
  // Sets the cancel flag while handling the first progress event.
  emitter = [this](const std::string& name, const Json& payload) {
    events(name, payload);
    state.cancel->store(true);
  };
  const auto cancelled = download(args("/pkg"));
  EXPECT_EQ(cancelled.error, "已取消下载");
  // Exactly one event means the download stopped at the first check after cancel was set.
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(folder_names().empty());
  EXPECT_FALSE(state.busy->load());

  // The next download starts with the flag cleared.
  emitter = [this](const std::string& name, const Json& payload) { events(name, payload); };
  server.route("/fast", TestResponse::text(gzip_package()));
  const auto again = download(args("/fast"));
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(folder_names(), std::vector<std::string>{finished.filename().string()});
}

TEST_F(PackageDownload, CancelEndsAStalledTransferWithoutWaitingForTheTimeOut) {
  // The 60-second timeout is much longer than the test, so only cancelling can end the stalled
  // transfer in time.
  platform::set_http_timeouts({std::chrono::seconds(5), std::chrono::seconds(60)});
  TestResponse stalled = TestResponse::text(gzip_package());
  stalled.stall_after = 100'000;
  server.route("/pkg", stalled);
  // Waits until the request has arrived and one progress event has been emitted, so cancel is set
  // while the body is stalled.
  std::thread canceller([this] {
    server.wait_for_hits("/pkg", 1);
    while (events.size() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    state.cancel->store(true);
  });
  const auto result = download(args("/pkg"));
  // Joined before the assertions, so the thread never outlives the fixture it uses.
  canceller.join();
  EXPECT_EQ(result.error, "已取消下载");
  EXPECT_TRUE(folder_names().empty());
}

TEST_F(PackageDownload, CancelWhileIdleDoesNotAffectTheNextDownload) {
  // A cancel set while nothing is downloading does not stop the next download.
  state.cancel->store(true);
  server.route("/pkg", TestResponse::text(gzip_package()));
  EXPECT_TRUE(download(args("/pkg")).ok);
}

TEST_F(PackageDownload, SecondDownloadWhileOneRunsIsRefused) {
  const std::string package = gzip_package();
  TestResponse stalled = TestResponse::text(package);
  stalled.stall_after = 100'000;
  server.route("/pkg", stalled);
  CommandResult first;
  // `first` is written by the runner thread and read only after join.
  std::thread runner([&] { first = download(args("/pkg")); });
  // Once the request reaches the server the first call is mid-transfer and stalled, so it still
  // holds the busy flag.
  ASSERT_TRUE(server.wait_for_hits("/pkg", 1));
  const auto second = download(args("/pkg"));
  EXPECT_EQ(second.error, "已经在下载更新了");
  EXPECT_TRUE(state.busy->load());
  // Lets the stalled body finish so the first call can complete.
  server.release();
  runner.join();
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(testing::read_file(finished), package);
  // The refused call never reached the server.
  EXPECT_EQ(server.hits("/pkg"), 1u);
  EXPECT_FALSE(state.busy->load());
}

TEST_F(PackageDownload, VerifiedPackageOnDiskIsReusedWithoutARequest) {
  const std::string package = gzip_package(kPackageSize, 'o');
  // An existing package with different content ('o' fill) from what the server would send ('n'
  // fill).
  testing::write_file(finished, package);
  server.route("/pkg", TestResponse::text(gzip_package(kPackageSize, 'n')));

  const auto without_digest = download(args("/pkg"));
  ASSERT_TRUE(without_digest.ok);
  EXPECT_EQ(without_digest.value, finished.string());
  const auto with_digest = download(args("/pkg", {{"sha256", sha256_of(package)}}));
  ASSERT_TRUE(with_digest.ok);
  // Without a digest, and with a matching one, the file on disk is returned with no request and no
  // events.
  EXPECT_EQ(server.total_hits(), 0u);
  EXPECT_EQ(events.size(), 0u);

  // A package that no longer matches the digest is replaced.
  const auto replaced = download(args("/pkg", {{"sha256", sha256_of(gzip_package(kPackageSize, 'n'))}}));
  ASSERT_TRUE(replaced.ok) << replaced.error;
  EXPECT_EQ(server.hits("/pkg"), 1u);
  EXPECT_EQ(testing::read_file(finished), gzip_package(kPackageSize, 'n'));
}

TEST_F(PackageDownload, WorkerFailureIsReportedAndCleansUp) {
  server.route("/pkg", TestResponse::text(gzip_package()));
  // Every emit throws, so the download fails on its first progress report.
  emitter = [](const std::string&, const Json&) { throw std::runtime_error("emitter gone"); };
  const auto result = download(args("/pkg"));
  // The exception text follows the worker-failure prefix.
  EXPECT_EQ(result.error, "下载任务失败：emitter gone");
  EXPECT_TRUE(folder_names().empty());
  EXPECT_FALSE(state.busy->load());
}

TEST_F(PackageDownload, MalformedDigestMeansNoDigestCheck) {
  server.route("/pkg", TestResponse::text(gzip_package()));
  // Sixty-three characters, or 64 with a non-hex one, are treated as no digest, so each call
  // succeeds.
  EXPECT_TRUE(download(args("/pkg", {{"sha256", std::string(63, 'a')}})).ok);
  EXPECT_TRUE(download(args("/pkg", {{"sha256", std::string(63, 'a') + "z"}})).ok);
  // A negative expectedSize makes the call fail.
  EXPECT_FALSE(download(args("/pkg", {{"expectedSize", -1}})).ok);
  EXPECT_FALSE(state.busy->load());
}

}  // namespace
}  // namespace wexachat
