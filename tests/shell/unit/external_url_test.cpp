#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "external_url.h"

namespace fs = std::filesystem;

namespace {

TEST(CheckExternalUrl, AcceptsTrimmedHttpAddressesOnly) {
  struct Case {
    const char* raw;
    const char* accepted;  // nullptr when refused
  };
  // Trimming covers Unicode spaces such as the ideographic space U+3000 and the no-break space
  // U+00A0, as well as tabs and newlines; the scheme match is case-sensitive and needs both
  // slashes.
  const Case cases[] = {
      {"https://example.com/a?b=c", "https://example.com/a?b=c"},
      {"http://example.com", "http://example.com"},
      {"  https://example.com/ \n", "https://example.com/"},
      {"\u3000\thttp://x.cn\u00a0", "http://x.cn"},
      {"https://", "https://"},  // a bare scheme passes; the browser decides
      {"http://", "http://"},
      {"HTTPS://example.com", nullptr},
      {"Http://example.com", nullptr},
      {"ftp://example.com", nullptr},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"wexachat://app/index.desktop.html", nullptr},
      {"https:/example.com", nullptr},
      {"-https://example.com", nullptr},
      {"", nullptr},
      {"   ", nullptr},
  };
  for (const auto& c : cases) {
    const auto checked = wexachat::check_external_url(c.raw);
    if (c.accepted) {
      EXPECT_TRUE(checked.ok()) << c.raw;
      EXPECT_EQ(checked.url, c.accepted);
    } else {
      EXPECT_EQ(checked.error, "only http/https URLs can be opened") << c.raw;
    }
  }
}

class SpawnDetached : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place and creates the folder owner-only.
    char pattern[] = "/tmp/wexachat-opener-XXXXXX";
    dir_ = mkdtemp(pattern);
    record_ = dir_ / "opened.txt";
    opener_ = dir_ / "xdg-open";
    // The script writes "<count>|<first argument>" to a .tmp file and renames it, so
    // wait_for_record never sees a half-written record.
    std::ofstream(opener_) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record_.string() << ".tmp'\nmv '"
                           << record_.string() << ".tmp' '" << record_.string() << "'\n";
    // owner_all gives read, write and execute to the owner, enough for the script to run.
    fs::permissions(opener_, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string wait_for_record() const {
    // The program runs detached, so this polls up to 200 × 25 ms = 5 s; if the record never
    // appears the answer is empty.
    for (int i = 0; i < 200 && !fs::exists(record_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(record_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_, record_, opener_;
};

TEST_F(SpawnDetached, PassesTheAddressAsTheOnlyArgumentWithoutAShell) {
  // Contains spaces, ";", "$(...)", "&" and quotes; through a shell, $(touch x) would create x,
  // and a count other than 1 would show the address split.
  const std::string tricky = "https://example.com/?q=a b;$(touch x)&c='d'";
  EXPECT_EQ(wexachat::spawn_detached({opener_.string(), tricky}), std::nullopt);
  EXPECT_EQ(wait_for_record(), "1|" + tricky);
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

TEST_F(SpawnDetached, FindsTheProgramThroughThePath) {
  const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  // The bare name is found only through PATH, so the fake's folder goes in front; the old value is
  // put back right after the call.
  setenv("PATH", (dir_.string() + ":" + old_path).c_str(), 1);
  const auto error = wexachat::spawn_detached({"xdg-open", "https://example.com"});
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(error, std::nullopt);
  EXPECT_EQ(wait_for_record(), "1|https://example.com");
}

TEST_F(SpawnDetached, AnswersTheSystemErrorWhenTheProgramCannotStart) {
  const auto error = wexachat::spawn_detached({(dir_ / "missing-opener").string(), "https://example.com"});
  ASSERT_TRUE(error.has_value());
  // The error comes back at once, as text, and names the program that failed to start.
  EXPECT_NE(error->find("missing-opener"), std::string::npos) << *error;
}

}  // namespace
