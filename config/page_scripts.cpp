/*
 * Assembles the JavaScript that exposes host features to pages. The core script goes first because
 * each plugin script looks for window.hostBridge once, as it runs, and registers nothing if it is
 * missing.
 */
#include "config/page_scripts.h"

#include "shell/page_bridge.h"

namespace config {
namespace {

std::string plugin_script(const std::string& name, const std::string& body) {
    // Both arguments are pasted in unescaped, so they must be valid JavaScript as they stand. The
    // wrapping function keeps plugins and invoke out of the page's globals, yet lets body call
    // invoke.
    return "(function () {\n  if (!window.hostBridge) return;\n  var plugins = window.__hostPlugins || "
           "(window.__hostPlugins = {});\n  var invoke = window.hostBridge.invoke;\n  plugins[" +
           std::string("\"") + name + "\"] = Object.freeze(" + body + ");\n})();\n";
}

} // namespace

std::vector<std::string> global_api_scripts() {
    return {
        shell::core_page_script(),
        plugin_script("deepLink", R"({
    getCurrent: function () { return invoke("plugin:deep-link|get_current", {}); },
    onOpenUrl: function (handler) {
      return window.hostBridge.listen("deep-link://new-url", function (e) { handler(e.payload); });
    }
  })"),
        plugin_script("dialog", R"({
    open: function (options) { return invoke("plugin:dialog|open", { options: options || {} }); }
  })"),
        plugin_script("process", R"({
    relaunch: function () { return invoke("plugin:process|restart", {}); }
  })"),
        plugin_script("updater", R"({
    check: function (options) { return invoke("plugin:updater|check", options || {}); }
  })"),
    };
}

} // namespace config
