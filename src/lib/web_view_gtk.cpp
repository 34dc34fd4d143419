/*
 * Builds the main window's WebKit view with a custom scheme that serves embedded interface files,
 * a policy handler that drops new windows and navigations away from home, and one named
 * script-message channel forwarded to a caller's function. create_web_view wires these onto a
 * fresh context and content manager; the callbacks share no state beyond the heap-held message
 * function.
 */
#include "web_view_gtk.h"

#include <libsoup/soup.h>

#include "app_info.h"
#include "assets.h"
#include "gtk_compat.h"

namespace wexachat {
namespace {

// The page reaches the shell only through this channel name.
constexpr const char* kMessageChannel = "wexachat";

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  const std::string home = std::string(kPageOrigin) + "/";
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  std::optional<Asset> asset;
  // Only requests whose full address begins with the page origin plus a slash are looked up; any
  // other address under the scheme falls to the 404 branch.
  if (uri && g_str_has_prefix(uri, home.c_str()) && path) asset = find_asset(kEmbeddedUi, path);

  if (!asset) {
    static constexpr char kNotFound[] = "Not Found";
    // sizeof counts the terminating zero, hence the minus one; the static array outlives the
    // stream, so no free function is given.
    GInputStream* stream = g_memory_input_stream_new_from_data(kNotFound, sizeof kNotFound - 1, nullptr);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof kNotFound - 1);
    webkit_uri_scheme_response_set_status(response, 404, "Not Found");
    webkit_uri_scheme_response_set_content_type(response, "text/plain; charset=utf-8");
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    return;
  }
  // The asset bytes move to the heap so the GBytes can own them; its free function deletes the
  // string when the last reference goes.
  auto* bytes = new std::string(std::move(asset->bytes));
  GBytes* data = g_bytes_new_with_free_func(bytes->data(), bytes->size(),
                                            [](gpointer p) { delete static_cast<std::string*>(p); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, asset->mime_type.c_str());
  // Explicit headers, so the page's fetch() sees the content type like any served response.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset->mime_type.c_str());
  soup_message_headers_append(headers, "Content-Length", std::to_string(g_bytes_get_size(data)).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(data);
}

// Returning TRUE marks the decision as handled here; only new-window actions and navigations to
// addresses is_home_address rejects are ignored.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A missing address counts as foreign; e.g. a link to a page outside the origin is ignored and
    // the view stays where it is.
    if (!uri || !is_home_address(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;  // WebKit's default for everything else
}

// window.open and target=_blank links never create a second window.
GtkWidget* refuse_new_window(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// user_data is the heap function made in create_web_view; a message whose text
// compat::script_message_text cannot extract is dropped.
void on_script_message(WebKitUserContentManager*, gpointer message, gpointer user_data) {
  auto* handler = static_cast<std::function<void(const std::string&)>*>(user_data);
  if (auto text = compat::script_message_text(message)) (*handler)(*text);
}

}  // namespace

// A prefix match on origin plus slash, so a longer host that merely shares the origin's leading
// text does not pass.
bool is_home_address(const std::string& uri) {
  const std::string home = std::string(kPageOrigin) + "/";
  return uri.rfind(home, 0) == 0 || uri == "about:blank" || uri == "about:srcdoc";
}

WebKitWebView* create_web_view(const WebViewSetup& setup) {
  // Website data and caches live under the two given folders; the context keeps the manager, so
  // the local reference is dropped at once.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", setup.data_dir.c_str(), "base-cache-directory", setup.cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  const std::string scheme(kUriScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_asset, nullptr, nullptr);
  // Secure: the page is a secure context (storage, crypto.subtle); CORS-enabled: the page's
  // requests to the server carry its origin and are checked by the server's CORS answers.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Scripts are added in vector order, each injected into the top frame at document start, before
  // the page's own scripts run.
  for (const auto& source : setup.document_start_scripts) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  // The handler lives as long as the process: the main window is never destroyed while running.
  auto* handler = new std::function<void(const std::string&)>(setup.on_page_message);
  // The signal detail must equal the handler name registered just below, or messages never reach
  // on_script_message.
  const std::string signal = std::string("script-message-received::") + kMessageChannel;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_script_message), handler);
  webkit_user_content_manager_register_script_message_handler(content, kMessageChannel);

  // Alert sounds start from live events, never from a click, so the page may play media on its own.
  WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  // The view is built by properties so it gets this context, content manager and policies; it
  // keeps them, which is why the local references are released right after.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "website-policies", policies, nullptr));
  g_object_unref(policies);
  g_object_unref(content);
  g_object_unref(context);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  compat::choose_compositing(settings);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(refuse_new_window), nullptr);
  return view;
}

}  // namespace wexachat
