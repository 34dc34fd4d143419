/*
 * Tests SingleInstance, which guards one running copy per app id with a Unix socket under
 * XDG_RUNTIME_DIR: the first copy to claim becomes Primary and listens, and later copies send
 * their arguments and working directory as a handover and get HandedOver. Each test points
 * XDG_RUNTIME_DIR at a fresh temporary folder and restores the old value afterwards. The primary's
 * callback stores handovers under a mutex and wakes a condition variable, so tests wait for a
 * count instead of sleeping. Other cases cover garbage and silent clients, stale socket files,
 * folders that are not private, the /tmp fallback and the handover encoding.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "single_instance.h"

namespace fs = std::filesystem;
using wexachat::Claim;
using wexachat::Handover;
using wexachat::SingleInstance;

namespace {

constexpr const char* kAppId = "test.wexachat.single";

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/wexachat-si-XXXXXX";
    runtime_ = mkdtemp(pattern);  // created 0700
    old_runtime_ = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_RUNTIME_DIR", old_runtime_.c_str(), 1);
    fs::remove_all(runtime_);
  }

  // The socket lives at <runtime>/<app id>/<app id>_si.sock.
  std::string socket_path() const { return (runtime_ / kAppId / (std::string(kAppId) + "_si.sock")).string(); }

  // Connects as a raw client and sends `bytes`.
  void send_raw(const std::string& bytes) const {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, socket_path().c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The listener may hang up part-way through an oversized message; that is its right.
    for (size_t sent = 0; sent < bytes.size();) {
      // MSG_NOSIGNAL makes a hang-up by the listener end the loop with an error instead of raising
      // SIGPIPE in the test process.
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    close(fd);
  }

  // The first copy, recording every handover it receives.
  SingleInstance& start_primary() {
    // The callback locks the mutex, stores the handover and notifies, so wait_for_handovers wakes
    // on each arrival.
    primary_ = std::make_unique<SingleInstance>(kAppId, [this](const Handover& h) {
      std::lock_guard lock(mutex_);
      received_.push_back(h);
      cv_.notify_all();
    });
    // The handover is given as {arguments, working directory}.
    EXPECT_EQ(primary_->claim({{"wexachat"}, "/"}), Claim::Primary);
    return *primary_;
  }
  bool wait_for_handovers(size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate also covers handovers that arrived before the wait began; false after 10 s
    // without enough of them.
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return received_.size() >= count; });
  }

  fs::path runtime_;
  std::string old_runtime_;
  std::unique_ptr<SingleInstance> primary_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Handover> received_;
};

TEST_F(SingleInstanceTest, SecondCopyHandsOverArgumentsAndWorkingDirectory) {
  start_primary();
  struct stat st {};
  // lstat does not follow links, so this checks the folder itself, whose mode must be exactly
  // 0700.
  ASSERT_EQ(lstat((runtime_ / kAppId).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  SingleInstance second(kAppId, nullptr);
  // An argument with spaces and non-ASCII text must arrive as one unchanged element.
  EXPECT_EQ(second.claim({{"wexachat", "--flag", "名字 with space"}, "/home/u"}), Claim::HandedOver);
  ASSERT_TRUE(wait_for_handovers(1));
  EXPECT_EQ(received_[0].args, (std::vector<std::string>{"wexachat", "--flag", "名字 with space"}));
  EXPECT_EQ(received_[0].cwd, "/home/u");
}

TEST_F(SingleInstanceTest, GarbageMessagesAreDroppedAndTheListenerCarriesOn) {
  start_primary();
  ::testing::internal::CaptureStderr();
  // Five bad connections: bytes that are not JSON, fields of the wrong type, unclosed arrays, 2
  // MiB of braces and an empty message; each must produce exactly one diagnostic.
  send_raw("not json at all \xff\xfe");
  send_raw("{\"args\":\"x\",\"cwd\":1}");
  send_raw("[[[[[[[[[[[[[[[[[[[[");
  send_raw(std::string(2 << 20, '{'));  // past the size limit
  send_raw("");
  // A well-formed handover after the garbage shows the listener is still accepting.
  SingleInstance second(kAppId, nullptr);
  EXPECT_EQ(second.claim({{"wexachat"}, "/"}), Claim::HandedOver);
  ASSERT_TRUE(wait_for_handovers(1));
  const std::string diagnostics = ::testing::internal::GetCapturedStderr();
  size_t count = 0;
  // Starting each search one past the last match counts every occurrence of the diagnostic.
  for (size_t at = 0; (at = diagnostics.find("single_instance failed to be notified: ", at)) != std::string::npos; ++at) {
    ++count;
  }
  EXPECT_EQ(count, 5u) << diagnostics;
  // None of the garbage reached the callback.
  EXPECT_EQ(received_.size(), 1u);
}

TEST_F(SingleInstanceTest, SilentClientDoesNotBlockTheListenerForGood) {
  start_primary();
  ::testing::internal::CaptureStderr();
  // This client connects and then sends nothing, held open while the second copy claims, so the
  // handover has to arrive within the 10 s wait despite it; stderr is captured because the
  // listener may report the idle client.
  int idle = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_path().c_str());
  ASSERT_EQ(connect(idle, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  SingleInstance second(kAppId, nullptr);
  EXPECT_EQ(second.claim({{"wexachat"}, "/"}), Claim::HandedOver);
  EXPECT_TRUE(wait_for_handovers(1));
  close(idle);
  ::testing::internal::GetCapturedStderr();
}

TEST_F(SingleInstanceTest, StaleSocketIsReplacedAndRemovedOnRelease) {
  // Creates the private app folder so the stale socket can be bound inside it.
  ASSERT_TRUE(wexachat::single_instance_dir(kAppId).ok());
  // A socket file whose listener is gone, as a crashed copy leaves it.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_path().c_str());
  // bind creates the socket file; closing without unlinking leaves the file with no listener
  // behind it.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  ASSERT_TRUE(fs::exists(socket_path()));

  // The primary must take over the same path despite the leftover file, and release must delete
  // it.
  auto& primary = start_primary();
  EXPECT_EQ(primary.socket_path(), socket_path());
  SingleInstance second(kAppId, nullptr);
  EXPECT_EQ(second.claim({{"wexachat"}, "/"}), Claim::HandedOver);
  primary.release();
  EXPECT_FALSE(fs::exists(socket_path()));
}

TEST_F(SingleInstanceTest, RefusesDirectoriesOthersCouldEnter) {
  const auto dir = runtime_ / kAppId;
  fs::create_directory(dir);
  // 0755 lets others enter the folder, so claim still answers Primary but logs and creates no
  // socket, giving no single-copy guarantee.
  chmod(dir.c_str(), 0755);
  ::testing::internal::CaptureStderr();
  SingleInstance copy(kAppId, nullptr);
  EXPECT_EQ(copy.claim({{"wexachat"}, "/"}), Claim::Primary);  // runs, without the guarantee
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "single_instance failed to listen to other processes - launching normally: "),
            std::string::npos);
  EXPECT_FALSE(fs::exists(socket_path()));

  fs::remove(dir);
  // A symlink pointing at a private folder is still refused.
  fs::create_directory_symlink(runtime_, dir);
  EXPECT_FALSE(wexachat::ensure_private_dir(dir.string()).ok()) << "a symlink is not our directory";
}

TEST_F(SingleInstanceTest, FallsBackToAPerUserFolderInTmpWithoutAPrivateRuntimeDir) {
  // A runtime folder that others can enter is not used; single_instance_dir falls back to
  // /tmp/<app id>-<uid>, and the mode is put back right away.
  chmod(runtime_.c_str(), 0755);
  const auto dir = wexachat::single_instance_dir(kAppId);
  chmod(runtime_.c_str(), 0700);
  ASSERT_TRUE(dir.ok()) << dir.error;
  EXPECT_EQ(dir.path, "/tmp/" + std::string(kAppId) + "-" + std::to_string(getuid()));
  // The fallback folder lies outside runtime_, so TearDown would not remove it.
  fs::remove(dir.path);
}

TEST(Handover, DecodingRefusesAnythingButArgsAndCwd) {
  Handover out;
  std::string error;
  // Encoding and then decoding gives back the same arguments.
  EXPECT_TRUE(wexachat::decode_handover(wexachat::encode_handover({{"a", "b"}, "/x"}), out, error));
  EXPECT_EQ(out.args, (std::vector<std::string>{"a", "b"}));
  // Refused, each with an error text: empty input, an object missing both fields, an array,
  // non-string arguments, a null cwd and a truncated literal.
  for (const char* bad : {"", "{}", "[]", "{\"args\":[1],\"cwd\":\"/\"}", "{\"args\":[],\"cwd\":null}", "nul"}) {
    EXPECT_FALSE(wexachat::decode_handover(bad, out, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  // Arguments that are not UTF-8 still travel (replaced), instead of failing the handover.
  EXPECT_TRUE(wexachat::decode_handover(wexachat::encode_handover({{"\xff"}, "/"}), out, error));
}

}  // namespace
