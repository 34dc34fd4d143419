// Throughput and memory of the update package download against `curl -o` of the same loopback address.
//   update_download_bench [size in MiB, default 1024]
// Prints MB/s of both, the ratio, and the peak resident memory while downloading a small and the large body.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "test_http_server.h"
#include "test_support.h"
#include "updater/update_commands.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Peak resident memory (KiB) since the last reset.
long peak_rss_kib() {
  // Reads VmHWM, the kernel's high-water mark of resident memory, from /proc/self/status; returns
  // -1 when no such line can be read.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // For "VmHWM:   51200 kB" this yields 51200, because std::stol skips the leading blanks and
    // stops at the space before the unit.
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// On Linux, writing 5 to clear_refs resets VmHWM to the current resident size, so each run's peak
// is its own rather than the process maximum.
void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Run {
  double seconds = 0;
  long peak_kib = 0;
};

// Times one update download of `url` and records the peak memory of that download alone; any
// failure ends the benchmark with exit status 1. The folder is cleared before and after, so each
// run starts from nothing.
Run run_updater(const std::string& url, const fs::path& folder) {
  fs::remove_all(folder);
  wexachat::UpdateState state;
  std::size_t events = 0;
  const wexachat::EventEmitter emit = [&events](const std::string&, const wexachat::Json&) { ++events; };
  reset_peak_rss();
  const auto start = Clock::now();
  const auto result = wexachat::desktop_update_download(
      wexachat::Json{{"url", url}, {"version", "9.9.9"}, {"sha256", nullptr}, {"expectedSize", nullptr},
                     {"fileName", "WexaChat.tar.gz"}},
      state, emit);
  Run run{seconds_since(start), peak_rss_kib()};
  if (!result.ok) {
    std::cerr << "download failed: " << result.error << "\n";
    std::exit(1);
  }
  fs::remove_all(folder);
  return run;
}

double run_curl(const std::string& url, const fs::path& output) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // With -f, curl exits non-zero on an HTTP error status, so a bad route fails the benchmark
    // instead of timing an error page.
    execlp("curl", "curl", "-s", "-f", "-o", output.c_str(), url.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails; the non-zero status makes the parent report "curl failed".
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = seconds_since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "curl failed\n";
    std::exit(1);
  }
  fs::remove(output);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  // std::stoull throws on a non-numeric argument, which ends the program uncaught.
  const std::uint64_t mib = argc > 1 ? std::stoull(argv[1]) : 1024;
  const std::uint64_t size = mib * 1024 * 1024;
  wexachat::testing::TempDir tmp;
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  const fs::path folder = tmp.path() / "WexaChatUpdate";

  wexachat::testing::TestHttpServer server;
  wexachat::testing::TestResponse large;
  large.generated_length = size;
  large.chunk_size = 256 * 1024;
  server.route("/large.tar.gz", large);
  wexachat::testing::TestResponse small = large;
  // Copies the large response, so it keeps the 256 KiB chunk size and differs only in length.
  small.generated_length = 64 * 1024 * 1024;
  server.route("/small.tar.gz", small);

  // Alternating rounds; the best of each counts, so a busy machine disturbs the comparison less.
  const Run small_run = run_updater(server.url("/small.tar.gz"), folder);
  double curl_seconds = 1e9;
  // Starts at 1e9 seconds so the first real round always replaces it. Seconds keeps the fastest
  // round, while peak_kib keeps the highest of the three.
  Run large_run{1e9, 0};
  for (int round = 0; round < 3; ++round) {
    curl_seconds = std::min(curl_seconds, run_curl(server.url("/large.tar.gz"), tmp.path() / "curl.out"));
    const Run run = run_updater(server.url("/large.tar.gz"), folder);
    if (run.seconds < large_run.seconds) large_run.seconds = run.seconds;
    large_run.peak_kib = std::max(large_run.peak_kib, run.peak_kib);
  }

  // Decimal megabytes: 1024 MiB is 1073.74 MB, so a run of 2.00 s prints 536.9 MB/s.
  const double megabytes = static_cast<double>(size) / 1e6;
  const double ours = megabytes / large_run.seconds;
  const double theirs = megabytes / curl_seconds;
  std::printf("body: %llu MiB from a loopback server\n", static_cast<unsigned long long>(mib));
  std::printf("best of 3 rounds each\n");
  std::printf("curl -o:                  %8.1f MB/s (%.2f s)\n", theirs, curl_seconds);
  std::printf("desktop_update_download:  %8.1f MB/s (%.2f s), %.0f %% of curl\n", ours, large_run.seconds,
              100.0 * ours / theirs);
  std::printf("peak resident memory:     %ld KiB while downloading 64 MiB, %ld KiB while downloading %llu MiB\n",
              small_run.peak_kib, large_run.peak_kib, static_cast<unsigned long long>(mib));
  return 0;
}
