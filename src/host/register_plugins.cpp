/*
 * Registers the shell's plugins on the builder before the app is built; run_application later
 * looks one of them up by type to filter the relaunch arguments.
 */
#include "host/run_application.h"
#include "host/second_instance.h"
#include "shell/plugins/deep_link.h"
#include "shell/plugins/dialog.h"
#include "shell/plugins/process.h"
#include "shell/plugins/single_instance.h"
#include "shell/plugins/updater.h"

namespace host {

void register_plugins(shell::Builder& builder, shell::plugins::UpdaterOptions updater) {
    // The callback looks up the deep-link plugin when it runs, so registering that one afterwards
    // is fine.
    builder.plugin(std::make_unique<shell::plugins::SingleInstancePlugin>(on_second_instance));
    builder.plugin(std::make_unique<shell::plugins::DeepLinkPlugin>());
    builder.plugin(std::make_unique<shell::plugins::UpdaterPlugin>(std::move(updater)));
    builder.plugin(std::make_unique<shell::plugins::ProcessPlugin>());
    builder.plugin(std::make_unique<shell::plugins::DialogPlugin>());
}

} // namespace host
