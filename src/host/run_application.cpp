#include "host/run_application.h"

#include "host/context_thread.h"
#include "host/dispatch_command.h"
#include "host/on_run_event.h"
#include "host/setup_app.h"
#include "platform/command_line.h"
#include "platform/file_mask.h"
#include "platform/folders.h"
#include "platform/gtk/gtk_backend.h"
#include "platform/relaunch.h"
#include "platform/test_hooks.h"
#include "shell/plugins/deep_link.h"

#include <cstdio>

namespace host {
namespace {

// The data folder holds the runtime's keystore and the web view's storage, the state folder the logs: both
// private from the first byte, before the web view (which would make its folders with the user's mask)
// exists. A folder of ours left open by an older version is closed now.
void make_app_folders_private(const shell::App& app) {
    auto data = app.app_data_dir();
    auto logs = app.app_log_dir();
    std::vector<std::filesystem::path> folders;
    if (data)
        folders.push_back(*data);
    if (logs)
        folders.insert(folders.end(), {logs->parent_path(), *logs});
    for (const auto& folder : folders)
        if (auto made = platform::ensure_private_folder(folder); !made)
            std::fprintf(stderr, "tavrelin: %s\n", made.error().c_str());
}

} // namespace

int run_application() {
    platform::use_private_file_mask();
    // A test build may point the updater at the test's own release server, which speaks plain HTTP.
    auto updater_override = platform::test_updater_override();
    shell::plugins::UpdaterOptions updater;
    updater.allow_plain_http = updater_override.has_value();

    shell::Builder builder;
    register_plugins(builder, std::move(updater));
    builder.setup(setup_app);
    builder.invoke_handler(dispatch_command);

    shell::AppContext context = build_context_or_exit({}, config::embedded_asset_value());
    if (updater_override)
        context.config.plugin_settings["updater"] =
            shell::Json{{"endpoints", shell::Json::array({updater_override->endpoint})},
                        {"pubkey", updater_override->pubkey}};

    auto app = builder.build(std::move(context), platform::gtk::make_backend());
    if (!app) {
        std::fprintf(stderr, "error while building tavrelin: %s\n", app.error().c_str());
        return 101;
    }
    make_app_folders_private(**app);
    int status = (*app)->run(on_run_event);
    bool restart = (*app)->restart_requested();
    std::vector<std::string> relaunch_args = platform::own_arguments();
    if (auto* deep_links = (*app)->plugin<shell::plugins::DeepLinkPlugin>())
        relaunch_args = deep_links->without_links(std::move(relaunch_args));
    // Everything the old instance holds (windows, sockets, runtime threads) goes before the new one starts.
    app->reset();
    if (restart)
        platform::relaunch_self(std::move(relaunch_args));
    return status;
}

} // namespace host
