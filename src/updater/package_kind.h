#pragma once
// Kinds of update package: file names, signature tests and the choice from a name or address.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace wexachat::updater {

enum class PackageKind { Setup, MacosApp, MacosDmg };

std::string_view slug(PackageKind kind);
std::string_view extension(PackageKind kind);

// The kind from the optional file name, else from the address; ".exe" is refused.
platform::Result<PackageKind> detect(const std::optional<std::string>& file_name, std::string_view url);

// Every character but ASCII letters, digits, ".", "-" and "_" becomes "_".
std::string safe_version(std::string_view version);

// An existing regular file of at least 1 MiB that passes the kind's signature test.
bool looks_like_installer(const std::filesystem::path& path, PackageKind kind);

inline constexpr std::uintmax_t kMinimumPackageSize = 1024 * 1024;

// "WexaChat-<version>-<slug><extension>" and its partial form "...-<slug>.download".
std::string package_file_name(std::string_view safe_version_text, PackageKind kind);
std::string partial_file_name(std::string_view safe_version_text, PackageKind kind);

}  // namespace wexachat::updater
