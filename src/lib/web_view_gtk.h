#pragma once
// The web view of the main window: persistent website data, the embedded-asset scheme, the
// shell's page scripts, the message channel from the page, and navigation kept at home.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace wexachat {

struct WebViewSetup {
  std::string data_dir;   // local storage, databases (kept across runs)
  std::string cache_dir;  // disposable caches
  std::vector<std::string> document_start_scripts;  // in order, top frame only
  std::function<void(const std::string& text)> on_page_message;  // main thread
};

// Builds the web context and view; the view is returned floating, ready to be packed.
WebKitWebView* create_web_view(const WebViewSetup& setup);

// True for addresses the main frame may show: the embedded interface and blank documents.
bool is_home_address(const std::string& uri);

}  // namespace wexachat
