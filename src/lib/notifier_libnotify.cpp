/*
 * Sends desktop notifications through libnotify. The constructor initialises the library once.
 * Each send hands the work to run_blocking with copies of the title and body, and escapes the body
 * when the notification server interprets markup.
 */
#include "notifier_libnotify.h"

#include <libnotify/notify.h>

#include <mutex>

#include "task_runner.h"

namespace wexachat {
namespace {

bool server_reads_markup() {
  GList* caps = notify_get_server_caps();
  bool markup = false;
  for (GList* it = caps; it; it = it->next) {
    if (g_strcmp0(static_cast<const char*>(it->data), "body-markup") == 0) markup = true;
  }
  g_list_free_full(caps, g_free);
  return markup;
}

}  // namespace

// When initialisation fails, ready_ stays false: send then does nothing and permission answers
// "denied".
Notifier::Notifier(const std::string& app_name) { ready_ = notify_init(app_name.c_str()); }

std::string Notifier::permission() const { return ready_ ? "granted" : "denied"; }

void Notifier::send(const std::string& title, const std::string& body) {
  if (!ready_) return;
  // Title and body are captured by value, so the task does not depend on the caller's strings
  // outliving it.
  run_blocking([title, body] {
    // Serialises concurrent sends, including the one-time capabilities query below.
    static std::mutex one_at_a_time;
    std::lock_guard lock(one_at_a_time);
    // Message text comes from other users: where the service reads markup, it must stay text.
    static const bool body_markup = server_reads_markup();
    gchar* shown = body_markup ? g_markup_escape_text(body.c_str(), -1) : g_strdup(body.c_str());
    // An empty body is passed as null, so the notification has no body line.
    NotifyNotification* notification = notify_notification_new(title.c_str(), *shown ? shown : nullptr, nullptr);
    g_free(shown);
    GError* error = nullptr;
    notify_notification_show(notification, &error);  // failures are not the page's concern
    g_clear_error(&error);
    g_object_unref(notification);
  });
}

}  // namespace wexachat
