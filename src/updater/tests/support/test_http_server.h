#pragma once
// A small threaded HTTP/1.1 server on 127.0.0.1 for tests: fixed or computed answers per path,
// with or without Content-Length, short, slow, stalled and generated bodies, and a request log.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wexachat::testing {

struct TestRequest {
  std::string method;
  std::string path;  // without the query
  std::map<std::string, std::string> headers;  // names in lower case
};

struct TestResponse {
  enum class Framing { content_length, close_delimited, chunked };

  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  Framing framing = Framing::content_length;
  std::optional<std::uint64_t> announced_length;  // Content-Length sent instead of the body's size
  std::size_t chunk_size = 64 * 1024;
  std::chrono::milliseconds chunk_delay{0};       // pause before every chunk after the first
  std::optional<std::size_t> stall_after;         // body bytes sent before the answer waits for release()
  std::optional<std::size_t> cut_after;           // body bytes sent before the connection simply closes
  // A body of this many bytes produced on the fly (gzip magic, then a byte pattern) instead of `body`.
  std::optional<std::uint64_t> generated_length;

  static TestResponse text(std::string body, int status = 200);
  static TestResponse redirect(std::string location, int status = 302);
};

class TestHttpServer {
 public:
  using Handler = std::function<TestResponse(const TestRequest&)>;

  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  std::string url(const std::string& path) const;
  int port() const { return port_; }

  void route(const std::string& path, TestResponse response);
  void route(const std::string& path, Handler handler);

  std::size_t hits(const std::string& path) const;
  std::size_t total_hits() const;
  std::vector<TestRequest> requests() const;
  // Waits until `path` has been requested `count` times (false after the time-out).
  bool wait_for_hits(const std::string& path, std::size_t count,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

  // Lets stalled answers send the rest of their body.
  void release();
  void stop();

 private:
  void accept_loop();
  void serve(int fd);
  bool send_body(int fd, const TestResponse& response);

  int listen_fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, Handler> routes_;
  std::vector<TestRequest> log_;
  std::set<int> open_fds_;
  std::vector<std::thread> workers_;
  bool released_ = false;
  bool stopping_ = false;
};

// Bytes of a generated body: 0x1F 0x8B then a repeating pattern.
void fill_generated(std::uint64_t offset, char* out, std::size_t size);

}  // namespace wexachat::testing
