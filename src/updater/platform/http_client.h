#pragma once
// Blocking HTTP GET through libcurl, streamed block by block to a receiver.
// Every request: connect time-out 10 s, no byte for 30 s fails, user agent "WexaChat-Desktop/<version>",
// at most five redirects, status 400 and above fails before any body is delivered.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace wexachat::platform {

struct HttpTimeouts {
  std::chrono::milliseconds connect{10'000};
  // A transfer that receives no byte for this long fails.
  std::chrono::milliseconds read{30'000};
};

// Process-wide; tests shorten them so a stalled body does not take half a minute.
HttpTimeouts http_timeouts();
void set_http_timeouts(HttpTimeouts timeouts);

inline constexpr int kMaxRedirects = 5;
inline constexpr std::size_t kTransferBlock = 64 * 1024;

std::string user_agent();

struct ResponseHead {
  long status = 0;
  std::optional<std::uint64_t> content_length;
};

class BodyReceiver {
 public:
  virtual ~BodyReceiver() = default;
  // Once, for the final answer (status below 400). Returning false stops the transfer.
  virtual bool on_head(const ResponseHead& head) = 0;
  // One block of at most kTransferBlock bytes. Returning false stops the transfer.
  virtual bool on_block(const char* data, std::size_t size) = 0;
  // Polled while the transfer waits for data; true stops it.
  virtual bool stop_requested() { return false; }
};

enum class FetchStatus {
  complete,        // the whole body arrived
  request_failed,  // transport, time-out, redirects or HTTP status before the body started
  body_failed,     // the body broke off or stalled after the answer started
  body_short,      // the connection closed before Content-Length bytes arrived (the receiver counts)
  stopped,         // the receiver asked to stop
};

struct FetchOutcome {
  FetchStatus status = FetchStatus::complete;
  std::string message;  // the client's description of a failure
};

// Exceptions thrown by the receiver are carried across libcurl and rethrown here.
FetchOutcome http_get(const std::string& url, BodyReceiver& receiver);

}  // namespace wexachat::platform
