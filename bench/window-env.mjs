// The environment the benchmarks start a window in: every folder of the user's inside `home`, so each run
// starts on a data folder of its own and leaves nothing behind.

import { join } from "node:path";

export function windowEnv(home, extra = {}) {
  return {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, "data"),
    XDG_STATE_HOME: join(home, "state"),
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_RUNTIME_DIR: home,
    NO_AT_BRIDGE: "1",
    TAVRELIN_PAGE_CONSOLE: "1",
    ...extra,
  };
}
