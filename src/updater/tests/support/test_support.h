#pragma once
// Shared helpers of the updater and downloads tests: a private temporary folder, environment
// overrides, files, recorded events and stand-in programs.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace wexachat::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Sets (or, with nullopt, unsets) an environment variable until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

void write_file(const fs::path& path, const std::string& bytes);
std::string read_file(const fs::path& path);
// Names of the entries of a folder, sorted.
std::vector<std::string> list_names(const fs::path& folder);
// An executable /bin/sh script with the given body.
fs::path write_script(const fs::path& path, const std::string& body);

class EventLog {
 public:
  void operator()(const std::string& name, const nlohmann::ordered_json& payload);
  std::vector<std::pair<std::string, nlohmann::ordered_json>> events() const;
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, nlohmann::ordered_json>> events_;
};

}  // namespace wexachat::testing
