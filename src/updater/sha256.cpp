/*
 * Computes SHA-256 through OpenSSL's EVP interface. Sha256 owns one digest context behind a
 * separately allocated State, takes data through update and produces the 32 bytes through finish.
 * hex turns bytes into lower-case digit pairs, and normalise_digest accepts digest text given by a
 * caller. file_sha256_hex streams a file through a Sha256 and hexes the result.
 */
#include "sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <new>
#include <vector>

#include "platform/text.h"

namespace wexachat::updater {

struct Sha256::State {
  EVP_MD_CTX* context = nullptr;
};

Sha256::Sha256() : state_(new State) {
  state_->context = EVP_MD_CTX_new();
  // A constructor that throws gets no destructor call, so the context and State are released here.
  // A failed initialisation is reported as bad_alloc as well.
  if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(state_->context);
    delete state_;
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(state_->context);
  delete state_;
}

void Sha256::update(const char* data, std::size_t size) { EVP_DigestUpdate(state_->context, data, size); }

std::array<unsigned char, 32> Sha256::finish() {
  std::array<unsigned char, 32> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context, digest.data(), &length);
  return digest;
}

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // The high nibble comes first, so the byte 0xAB becomes "ab".
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

std::string hex(const std::array<unsigned char, 32>& digest) {
  return hex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::optional<std::string> normalise_digest(std::string_view text) {
  // Trimming comes before the length check, so a 64-digit value with surrounding spaces or a
  // trailing newline is kept.
  std::string digest(platform::trim_space(text));
  for (char& c : digest) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (digest.size() != 64) return std::nullopt;
  for (const char c : digest) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return digest;
}

std::optional<std::string> file_sha256_hex(const std::filesystem::path& path) {
  // O_CLOEXEC keeps the descriptor out of any program this process later executes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  Sha256 sha;
  std::vector<char> buffer(64 * 1024);
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // A read interrupted by a signal is simply retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    // A read of 0 means end of file; an empty file yields the digest of empty input.
    if (n == 0) break;
    sha.update(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return hex(sha.finish());
}

}  // namespace wexachat::updater
