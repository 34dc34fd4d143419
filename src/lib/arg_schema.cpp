/*
 * Checks a bridge call's arguments against its schema and builds a fresh object holding only the
 * schema's keys. Keys are checked in schema order, and the first bad one ends the check with a
 * message naming the call and that key.
 */
#include "arg_schema.h"

#include "utf8.h"

namespace wexachat {
namespace {

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::String: return value.is_string();
    case ArgType::Boolean: return value.is_boolean();
    case ArgType::UnsignedInteger:
      // A signed integer is accepted when it is not negative, so 5 passes and -1 fails.
      // Floating-point numbers never pass.
      return value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
  }
  return false;
}

std::string_view type_name(ArgType type) {
  switch (type) {
    case ArgType::String: return "字符串";
    case ArgType::Boolean: return "布尔值";
    case ArgType::UnsignedInteger: return "非负整数";
  }
  return "";
}

std::string arg_error(std::string_view call, std::string_view detail) {
  // The call name goes through shorten_utf8 with a limit of 64, so a long name cannot bloat the
  // message.
  return "桌面命令 " + shorten_utf8(call, 64) + " 的参数无效：" + std::string(detail);
}

}  // namespace

CheckedArgs check_args(std::string_view call, const ArgSchema& schema, const Json& args) {
  if (!args.is_null() && !args.is_object()) return {nullptr, arg_error(call, "参数必须是对象")};
  Json checked = Json::object();
  for (const auto& spec : schema) {
    const std::string key(spec.key);
    const auto it = args.is_object() ? args.find(key) : args.end();
    // Null args, a missing key and an explicit null are all handled alike here.
    if (!args.is_object() || it == args.end() || it->is_null()) {
      if (!spec.nullable) return {nullptr, arg_error(call, "缺少 " + key)};
      checked[key] = nullptr;
      continue;
    }
    if (!has_type(*it, spec.type)) {
      const std::string nullable = spec.nullable ? "或 null" : "";
      return {nullptr, arg_error(call, key + " 应为" + std::string(type_name(spec.type)) + nullable)};
    }
    // Copied from the input, so keys outside the schema never reach the command.
    checked[key] = *it;
  }
  return {std::move(checked), {}};
}

}  // namespace wexachat
