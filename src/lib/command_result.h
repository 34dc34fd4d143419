#pragma once
// The answer of one shell command: a JSON value, or a ready-to-show message string.

#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace wexachat {

// Ordered: payloads keep their keys in the documented order on the wire.
using Json = nlohmann::ordered_json;

struct CommandResult {
  bool ok = true;
  Json value;         // answer on success (null when there is nothing to return)
  std::string error;  // message on failure

  static CommandResult success(Json v = nullptr) { return {true, std::move(v), {}}; }
  static CommandResult failure(std::string message) { return {false, nullptr, std::move(message)}; }
};

// Sends a named event with a JSON payload to every listener of the page. Safe from any thread:
// the shell delivers it through the main loop.
using EventEmitter = std::function<void(const std::string& event, const Json& payload)>;

}  // namespace wexachat
