#include "host/keep_awake.h"

namespace host {

shell::Result<void> set_keep_awake(bool) {
    return shell::make_error("could not keep the system awake: not implemented yet");
}
void set_sleep_inhibitor_factory(SleepInhibitorFactory) {}

} // namespace host
