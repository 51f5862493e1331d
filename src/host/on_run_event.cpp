#include "host/on_run_event.h"

#include "host/keep_awake.h"
#include "sidecar/sidecar_state.h"

namespace host {

void on_run_event(shell::App& app, const shell::RunEvent& event) {
    if (event.kind != shell::RunEventKind::Exit)
        return;
    // The hold ends with the app: its thread is joined here, before anything is torn down.
    (void)set_keep_awake(false);
    // A sidecar started by hand sits in no slot, so only one the host launched is stopped here.
    if (auto state = app.try_state<sidecar::SidecarState>())
        sidecar::close_child_slot(*state->child);
}

} // namespace host
