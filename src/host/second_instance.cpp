#include "host/second_instance.h"

#include "shell/plugins/deep_link.h"

namespace host {

void on_second_instance(shell::App& app, std::vector<std::string> args, std::string /*cwd*/) {
    if (auto* deep_links = app.plugin<shell::plugins::DeepLinkPlugin>())
        deep_links->handle_cli_arguments(app, args);
    // Unminimize, show and focus: the running copy comes forward whether or not a link came with it.
    if (shell::WebWindow* main = app.window("main"))
        main->present();
}

} // namespace host
