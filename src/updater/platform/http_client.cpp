/*
 * Performs a blocking GET with one libcurl handle and follows redirects itself, so only the final
 * answer reaches the receiver. The header, write and progress callbacks share one Hop record. The
 * header callback parses status lines and header blocks, and the write callback forwards body
 * blocks only after the head was accepted. The progress callback enforces the read time-out and
 * polls for a stop. After each perform, http_get reads Hop's flags to choose a FetchStatus or the
 * next redirect address.
 */
#include "http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>

#include "text.h"

#ifndef WEXACHAT_VERSION
#error "WEXACHAT_VERSION must be defined by the build"
#endif

namespace wexachat::platform {

namespace {

// These are atomics so that set_http_timeouts on one thread and http_get on another need no lock;
// each request reads both values once at its start.
std::atomic<long long> g_connect_ms{10'000};
std::atomic<long long> g_read_ms{30'000};

void global_init() {
  static std::once_flag once;
  // curl_global_init must run before any handle is made; call_once also makes concurrent first
  // callers wait until it has finished.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only the line is lower-cased, so name must already be lower case; only the first name.size()
// characters are compared.
bool iequals_prefix(std::string_view line, std::string_view name) {
  if (line.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  }
  return true;
}

std::string_view strip_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

bool is_followed_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// State of one request hop, read by the libcurl callbacks.
struct Hop {
  BodyReceiver* receiver = nullptr;
  long status = 0;
  std::string reason;
  bool has_location = false;
  std::optional<std::uint64_t> content_length;
  bool redirecting = false;
  bool head_delivered = false;
  bool stopped = false;
  bool timed_out = false;
  std::chrono::milliseconds read_timeout{};
  // -1 makes the first progress call count as fresh data, since the byte count it reports is 0 or
  // more.
  curl_off_t received = -1;
  std::chrono::steady_clock::time_point last_data;
  std::string status_error;
  std::exception_ptr error;
};

std::string printable(std::string_view text) {
  std::string out;
  // Keeps at most 120 bytes and drops control characters, so a server's reason phrase stays short
  // and on one line.
  for (const char c : text.substr(0, 120)) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  }
  return lossy_utf8(out);
}

// Returns false to abort the transfer.
bool on_header_line(Hop& hop, std::string_view raw) {
  // Trailers of a chunked body arrive here too; the answer's head is already settled.
  if (hop.head_delivered) return true;
  const std::string_view line = strip_line_end(raw);
  if (line.starts_with("HTTP/")) {
    // Each status line opens a new header block (an interim answer or another hop), so fields left
    // from the previous block are cleared.
    hop.status = 0;
    hop.reason.clear();
    hop.has_location = false;
    hop.content_length.reset();
    hop.redirecting = false;
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      std::string_view rest = line.substr(space + 1);
      const auto code_end = rest.find(' ');
      const std::string_view code = rest.substr(0, code_end);
      // The code must be a plain number below 1000; otherwise status stays 0 and the block is
      // later treated as interim. For example, "HTTP/1.1 404 Not Found" gives 404 with the reason
      // "Not Found".
      if (const auto value = parse_u64_header(code); value && !code.starts_with('+') && *value < 1000) {
        hop.status = static_cast<long>(*value);
      }
      if (code_end != std::string_view::npos) hop.reason = printable(trim_space(rest.substr(code_end + 1)));
    }
    return true;
  }
  if (!line.empty()) {
    if (iequals_prefix(line, "content-length:")) {
      // 15 is the length of "content-length:", so only the value after the name is parsed.
      hop.content_length = parse_u64_header(trim_space(line.substr(15)));
    } else if (iequals_prefix(line, "location:")) {
      hop.has_location = true;
    }
    return true;
  }
  // End of one header block.
  if (hop.status < 200) return true;  // interim answer, the real one follows
  // A redirect status without Location is not followed; it falls through and, being below 400, is
  // delivered as the final answer.
  if (is_followed_redirect(hop.status) && hop.has_location) {
    hop.redirecting = true;
    return true;
  }
  if (hop.status >= 400) {
    hop.status_error = "HTTP " + std::to_string(hop.status) + (hop.reason.empty() ? "" : " " + hop.reason);
    return false;
  }
  hop.head_delivered = true;
  // Any status from 200 to 399 that is not a followed redirect becomes the final answer. It
  // reaches the receiver once, because head_delivered now makes later header lines pass through
  // untouched.
  if (!hop.receiver->on_head(ResponseHead{hop.status, hop.content_length})) {
    hop.stopped = true;
    return false;
  }
  return true;
}

size_t header_callback(char* data, size_t size, size_t count, void* user) {
  auto& hop = *static_cast<Hop*>(user);
  const size_t total = size * count;
  try {
    // Exceptions must not cross libcurl's C frames, so they are stored here and rethrown by
    // http_get after perform returns.
    return on_header_line(hop, std::string_view(data, total)) ? total : 0;
  } catch (...) {
    hop.error = std::current_exception();
    return 0;
  }
}

size_t write_callback(char* data, size_t size, size_t count, void* user) {
  auto& hop = *static_cast<Hop*>(user);
  const size_t total = size * count;
  // Reporting these bytes as handled lets the transfer continue while the bytes themselves are
  // discarded.
  if (hop.redirecting || !hop.head_delivered) return total;  // body of a redirect: dropped
  try {
    if (!hop.receiver->on_block(data, total)) {
      hop.stopped = true;
      return 0;
    }
    return total;
  } catch (...) {
    hop.error = std::current_exception();
    return 0;
  }
}

// Called at least once a second while the transfer waits: ends it when no byte came for the read time-out.
int progress_callback(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t) {
  auto& hop = *static_cast<Hop*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (downloaded != hop.received) {
    hop.received = downloaded;
    hop.last_data = now;
  } else if (now - hop.last_data >= hop.read_timeout) {
    hop.timed_out = true;
    return 1;
  }
  try {
    if (hop.receiver->stop_requested()) {
      hop.stopped = true;
      return 1;
    }
    return 0;
  } catch (...) {
    hop.error = std::current_exception();
    return 1;
  }
}

std::string format_seconds(std::chrono::milliseconds duration) {
  const auto ms = duration.count();
  // Example: 30000 ms gives "30 s", and 1500 ms gives "1500 ms".
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

HttpTimeouts http_timeouts() {
  return HttpTimeouts{std::chrono::milliseconds(g_connect_ms.load()), std::chrono::milliseconds(g_read_ms.load())};
}

void set_http_timeouts(HttpTimeouts timeouts) {
  g_connect_ms = timeouts.connect.count();
  g_read_ms = timeouts.read.count();
}

std::string user_agent() { return std::string("WexaChat-Desktop/") + WEXACHAT_VERSION; }

FetchOutcome http_get(const std::string& start_url, BodyReceiver& receiver) {
  global_init();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return {FetchStatus::request_failed, "cannot create an HTTP client"};
  CURL* h = curl.get();
  const HttpTimeouts timeouts = http_timeouts();
  const std::string agent = user_agent();
  char error_text[CURL_ERROR_SIZE] = {};
  Hop hop;
  hop.receiver = &receiver;
  hop.read_timeout = timeouts.read;

  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(kTransferBlock));
  // Redirects are followed here, hop by hop, so the final answer's headers are known before its body.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, header_callback);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &hop);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_callback);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &hop);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progress_callback);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &hop);
  // libcurl calls the transfer-info callback only while progress reporting is enabled.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  std::string url = start_url;
  for (int redirects = 0;; ++redirects) {
    error_text[0] = '\0';
    // The error buffer and the stall clock start fresh for each hop.
    hop.received = -1;
    hop.last_data = std::chrono::steady_clock::now();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    const CURLcode code = curl_easy_perform(h);
    // Checks run from most to least specific: a receiver exception, a stop request, the stall
    // time-out, an HTTP error status, then libcurl's own code.
    if (hop.error) std::rethrow_exception(hop.error);
    if (hop.stopped) return {FetchStatus::stopped, {}};
    if (hop.timed_out) {
      const std::string message = "operation timed out: no data received for " + format_seconds(hop.read_timeout);
      // A stall after the head counts as a broken body; a stall before it counts as a failed
      // request.
      return {hop.head_delivered ? FetchStatus::body_failed : FetchStatus::request_failed, message};
    }
    if (!hop.status_error.empty()) return {FetchStatus::request_failed, hop.status_error};
    if (code != CURLE_OK) {
      std::string message = error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
      message = lossy_utf8(message);
      if (!hop.head_delivered) return {FetchStatus::request_failed, message};
      // body_short needs a known Content-Length, because only then can the early end be measured
      // against it.
      if (code == CURLE_PARTIAL_FILE && hop.content_length) return {FetchStatus::body_short, message};
      return {FetchStatus::body_failed, message};
    }
    if (hop.head_delivered) return {FetchStatus::complete, {}};
    if (!hop.redirecting) return {FetchStatus::request_failed, "the server sent no answer"};
    // redirects counts the hops already followed, so with a limit of 5 the sixth redirect answer
    // is refused.
    if (redirects == kMaxRedirects) return {FetchStatus::request_failed, "too many redirects (more than 5)"};
    char* next = nullptr;
    // With following turned off, libcurl still reports the address a redirect would lead to,
    // already resolved against the current address.
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next);
    if (next == nullptr || !has_http_scheme(next)) {
      return {FetchStatus::request_failed, "redirect to an address that is not http(s)"};
    }
    url = next;
  }
}

}  // namespace wexachat::platform
