/*
 * Build-time identity, window sizes and page addresses of the shell. Only the app id can be
 * replaced from outside.
 */
#pragma once
// Identity and window configuration of the shell, fixed at build time.

#include <string_view>

#ifndef WEXACHAT_APP_ID
// Used unless the build defines WEXACHAT_APP_ID. It also names the single instance and the data
// and cache folders.
#define WEXACHAT_APP_ID "app.wexachat.desktop"
#endif

namespace wexachat {

inline constexpr std::string_view kProductName = "WexaChat";
inline constexpr std::string_view kVersion = "2.0.3";
inline constexpr std::string_view kAppId = WEXACHAT_APP_ID;

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowTitle = "WexaChat";
// Default inner size. A saved size from the set-up step may replace it.
inline constexpr int kMainWindowWidth = 1180;
inline constexpr int kMainWindowHeight = 760;
inline constexpr int kMainWindowMinWidth = 900;
inline constexpr int kMainWindowMinHeight = 620;

inline constexpr std::string_view kUriScheme = "wexachat";
// The page's entry address below starts with this origin.
inline constexpr std::string_view kPageOrigin = "wexachat://app";
inline constexpr std::string_view kEntryPage = "wexachat://app/index.desktop.html";

}  // namespace wexachat
