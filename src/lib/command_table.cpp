/*
 * Holds the ten commands the page may call, with each one's argument schema, thread and handler,
 * and a few small handlers of its own. The table is a function-local static, built on first use
 * and then shared. Lookups return pointers that stay valid for the rest of the process. Handlers
 * get arguments already checked against their schema, so they read required keys without testing
 * them.
 */
#include "command_table.h"

#include "attention.h"
#include "downloads/download_commands.h"
#include "external_url.h"
#include "updater/update_commands.h"

namespace wexachat {

CommandResult open_external_url(ShellContext& app, const Json& args) {
  // at and get_ref cannot fail here, because the schema requires "url" to be a string.
  const auto checked = check_external_url(args.at("url").get_ref<const std::string&>());
  if (!checked.ok()) return CommandResult::failure(checked.error);
  // open_url reports an error text, or nothing on success.
  if (auto error = app.platform.open_url(checked.url)) return CommandResult::failure(*error);
  return CommandResult::success();
}

// This shell does not manage starting at login.
CommandResult get_desktop_autostart_enabled() { return CommandResult::success(false); }
// The requested value is ignored; the reply is always false.
CommandResult set_desktop_autostart_enabled(const Json&) { return CommandResult::success(false); }

CommandResult desktop_update_cancel(ShellContext& app) {
  // Only sets the shared cancel flag and returns at once.
  app.update_state.cancel->exchange(true);
  return CommandResult::success();
}

const std::vector<CommandSpec>& command_table() {
  using T = ArgType;
  static const std::vector<CommandSpec> table = {
      {"open_external_url", {{"url", T::String}}, RunsOn::MainThread, open_external_url},
      {"flash_tray_for_message", {}, RunsOn::MainThread,
       [](ShellContext& app, const Json&) { return flash_tray_for_message(app); }},
      {"get_desktop_autostart_enabled", {}, RunsOn::MainThread,
       [](ShellContext&, const Json&) { return get_desktop_autostart_enabled(); }},
      {"set_desktop_autostart_enabled", {{"enabled", T::Boolean}}, RunsOn::MainThread,
       [](ShellContext&, const Json& args) { return set_desktop_autostart_enabled(args); }},
      {"desktop_update_check", {{"metadataUrl", T::String, true}}, RunsOn::Worker,
       [](ShellContext&, const Json& args) { return desktop_update_check(args); }},
      {"desktop_update_download",
       {{"url", T::String},
        {"version", T::String},
        {"sha256", T::String, true},
        {"expectedSize", T::UnsignedInteger, true},
        {"fileName", T::String, true}},
       RunsOn::Worker,
       [](ShellContext& app, const Json& args) { return desktop_update_download(args, app.update_state, app.emit); }},
      {"desktop_update_cancel", {}, RunsOn::MainThread,
       [](ShellContext& app, const Json&) { return desktop_update_cancel(app); }},
      {"desktop_update_install", {{"path", T::String}}, RunsOn::MainThread,
       [](ShellContext& app, const Json& args) {
         // The installer gets a callback that ends the main loop with the code it chooses.
         return desktop_update_install(args, [&app](int code) { app.platform.quit(code); });
       }},
      {"desktop_download_file", {{"id", T::String}, {"url", T::String}, {"name", T::String}}, RunsOn::Worker,
       [](ShellContext& app, const Json& args) { return desktop_download_file(args, app.emit); }},
      {"desktop_reveal_download", {{"path", T::String}}, RunsOn::MainThread,
       [](ShellContext&, const Json& args) { return desktop_reveal_download(args); }},
  };
  return table;
}

// Linear, exact and case-sensitive, so "Open_External_URL" is unknown.
const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : command_table()) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

}  // namespace wexachat
