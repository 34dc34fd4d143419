#pragma once
// A value or a ready-to-show message: what every fallible step of the updater and downloads returns.

#include <optional>
#include <string>
#include <utility>

namespace wexachat::platform {

template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  static Result failure(std::string message) { return Result(std::move(message), 0); }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  const std::string& error() const { return error_; }

 private:
  Result(std::string message, int) : error_(std::move(message)) {}
  std::optional<T> value_;
  std::string error_;
};

// Result<void>: success or a message.
struct Status {
  static Status success() { return {}; }
  static Status failure(std::string message) { return Status{std::move(message), false}; }
  std::string error;
  bool ok_ = true;
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
};

}  // namespace wexachat::platform
