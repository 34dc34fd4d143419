#pragma once
// SHA-256 through OpenSSL, fed block by block.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wexachat::updater {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const char* data, std::size_t size);
  std::array<unsigned char, 32> finish();

 private:
  struct State;
  State* state_;
};

// Lower-case hexadecimal, two digits per byte.
std::string hex(std::string_view bytes);
std::string hex(const std::array<unsigned char, 32>& digest);

// A digest given by the caller: trimmed, lower-cased, and only kept when it is 64 hex digits.
std::optional<std::string> normalise_digest(std::string_view text);

// Digest of a file read in 64 KiB blocks; nothing on a read error.
std::optional<std::string> file_sha256_hex(const std::filesystem::path& path);

}  // namespace wexachat::updater
