#include "test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace wexachat::testing {

namespace {

// Loops over partial sends; MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE, and
// a zero or negative result returns false.
bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool send_all(int fd, const std::string& text) { return send_all(fd, text.data(), text.size()); }

// Reads until the blank line ending the header, and gives up with nullopt if the peer closes or
// the header grows past 64 KiB. Any body bytes after the blank line are ignored.
std::optional<TestRequest> read_request(int fd) {
  std::string buffer;
  char chunk[4096];
  while (buffer.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0 || buffer.size() > 64 * 1024) return std::nullopt;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
  std::istringstream lines(buffer.substr(0, buffer.find("\r\n\r\n")));
  std::string line;
  std::getline(lines, line);
  TestRequest request;
  std::istringstream first(line);
  std::string target;
  first >> request.method >> target;
  // Drops the query; with no '?' the whole target is kept.
  request.path = target.substr(0, target.find('?'));
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    // Lines without a colon are skipped; for a repeated header name the last value wins.
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    request.headers[name] = value;
  }
  return request;
}

}  // namespace

// The byte at absolute body offset n is pattern[n % 1 MiB], except offsets 0 and 1, which are the
// gzip magic. Any slice therefore matches the same whole body: offset 1048577 starts at pattern
// index 1.
void fill_generated(std::uint64_t offset, char* out, std::size_t size) {
  // A fixed 1 MiB pattern keeps generation cheap next to the transfer being measured.
  static const std::string pattern = [] {
    std::string bytes(1024 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + (i >> 12)) & 0xFF);
    return bytes;
  }();
  for (std::size_t done = 0; done < size;) {
    const std::uint64_t at = offset + done;
    const std::size_t start = static_cast<std::size_t>(at % pattern.size());
    // Copies up to the end of the pattern, and the next pass wraps to its start.
    const std::size_t length = std::min(size - done, pattern.size() - start);
    std::memcpy(out + done, pattern.data() + start, length);
    done += length;
  }
  // Touches only the bytes of this slice at absolute offsets 0 or 1: offset 1 with size 10 sets
  // out[0] to 0x8B.
  for (std::uint64_t at = offset; at < 2 && at < offset + size; ++at) out[at - offset] = at == 0 ? '\x1f' : '\x8b';
}

TestResponse TestResponse::text(std::string body, int status) {
  TestResponse response;
  response.status = status;
  // Any status other than 200 or 404 gets the generic reason "Status".
  response.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Status";
  response.body = std::move(body);
  return response;
}

// No body; the reason stays "Found" whatever the status.
TestResponse TestResponse::redirect(std::string location, int status) {
  TestResponse response;
  response.status = status;
  response.reason = "Found";
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

TestHttpServer::TestHttpServer() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::runtime_error("socket");
  const int yes = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, read back with getsockname.
  address.sin_port = 0;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_fd_, 64) != 0) {
    throw std::runtime_error("bind/listen");
  }
  socklen_t length = sizeof address;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, once port_ is known and the socket is listening.
  acceptor_ = std::thread([this] { accept_loop(); });
}

TestHttpServer::~TestHttpServer() { stop(); }

std::string TestHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::route(const std::string& path, TestResponse response) {
  // Every request to this path gets a copy of the same captured response.
  route(path, [response](const TestRequest&) { return response; });
}

void TestHttpServer::route(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  // Replaces any handler already routed for the path.
  routes_[path] = std::move(handler);
}

std::size_t TestHttpServer::hits(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(log_.begin(), log_.end(), [&](const TestRequest& r) { return r.path == path; }));
}

std::size_t TestHttpServer::total_hits() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

std::vector<TestRequest> TestHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

bool TestHttpServer::wait_for_hits(const std::string& path, std::size_t count,
                                   std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate is checked again after each notify, and serve notifies after every logged
  // request; false means the timeout ran out.
  return changed_.wait_for(lock, timeout, [&] {
    return static_cast<std::size_t>(std::count_if(log_.begin(), log_.end(),
                                                  [&](const TestRequest& r) { return r.path == path; })) >= count;
  });
}

// released_ is never reset, so every later stall passes straight through.
void TestHttpServer::release() {
  std::lock_guard lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

// A second call returns at once. Shutting down open connections makes workers blocked in recv or
// send return, and notifying ends any stall or delay wait.
void TestHttpServer::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    for (const int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
    changed_.notify_all();
  }
  ::shutdown(listen_fd_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listen_fd_);
  // Workers are swapped out under the lock but joined without it, because each worker takes the
  // mutex as it finishes.
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.join();
}

void TestHttpServer::accept_loop() {
  while (true) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    std::lock_guard lock(mutex_);
    // The fd is checked against stopping_ under the same lock that adds it to open_fds_, so stop()
    // either shuts it down or the loop closes it here.
    if (fd < 0 || stopping_) {
      if (fd >= 0) ::close(fd);
      return;
    }
    open_fds_.insert(fd);
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

void TestHttpServer::serve(int fd) {
  // A request that cannot be read gets no log entry and no answer; the socket is just closed.
  if (auto request = read_request(fd)) {
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      log_.push_back(*request);
      changed_.notify_all();
      // The handler is copied so it runs outside the lock and a concurrent route() cannot change
      // it mid-call.
      if (const auto it = routes_.find(request->path); it != routes_.end()) handler = it->second;
    }
    const TestResponse response = handler ? handler(*request) : TestResponse::text("not found", 404);
    const std::uint64_t size = response.generated_length.value_or(response.body.size());
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    // close_delimited sends neither header, so the body ends when the connection closes;
    // announced_length replaces the real size.
    if (response.framing == TestResponse::Framing::content_length) {
      head += "Content-Length: " + std::to_string(response.announced_length.value_or(size)) + "\r\n";
    } else if (response.framing == TestResponse::Framing::chunked) {
      head += "Transfer-Encoding: chunked\r\n";
    }
    head += "Connection: close\r\n\r\n";
    if (send_all(fd, head)) send_body(fd, response);
  }
  // The fd leaves open_fds_ before it is closed, so stop() never shuts down a descriptor number
  // the system has already reused.
  std::lock_guard lock(mutex_);
  open_fds_.erase(fd);
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

// False when a send fails, a cut is reached or the server stops during a wait; otherwise the
// chunked terminator is sent if needed.
bool TestHttpServer::send_body(int fd, const TestResponse& response) {
  const std::uint64_t size = response.generated_length.value_or(response.body.size());
  const bool chunked = response.framing == TestResponse::Framing::chunked;
  std::string block;
  for (std::uint64_t offset = 0; offset < size;) {
    // A cut returns without the zero-length chunk, and serve then closes the connection.
    if (response.cut_after && offset >= *response.cut_after) return false;
    // Once the offset reaches stall_after, the body waits until release() or stop().
    if (response.stall_after && offset >= *response.stall_after) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return released_ || stopping_; });
      if (stopping_) return false;
    } else if (offset > 0 && response.chunk_delay.count() > 0) {
      std::unique_lock lock(mutex_);
      if (changed_.wait_for(lock, response.chunk_delay, [&] { return stopping_; })) return false;
    }
    std::uint64_t length = std::min<std::uint64_t>(response.chunk_size, size - offset);
    // Blocks are clipped to end exactly at the stall or cut offset: with 64 KiB chunks and
    // stall_after 100,000, blocks of 65,536 and 34,464 bytes are sent, then the stall.
    for (const auto& limit : {response.stall_after, response.cut_after}) {
      if (limit && offset < *limit) length = std::min<std::uint64_t>(length, *limit - offset);
    }
    if (response.generated_length) {
      block.resize(length);
      fill_generated(offset, block.data(), length);
    } else {
      block.assign(response.body, offset, length);
    }
    if (chunked) {
      std::ostringstream size_line;
      size_line << std::hex << length << "\r\n";
      if (!send_all(fd, size_line.str())) return false;
    }
    if (!send_all(fd, block) || (chunked && !send_all(fd, "\r\n"))) return false;
    offset += length;
  }
  // The zero-length chunk ends a chunked body.
  return !chunked || send_all(fd, "0\r\n\r\n");
}

}  // namespace wexachat::testing
