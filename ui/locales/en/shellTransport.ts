declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    shellTransport: typeof import("./shellTransport").default;
  }
}

export default {
  "shell.transport.activateWarning": "the change was saved but is not active yet ({reason}) — it takes effect once the sidecar restarts",
  "shell.transport.restoreActivateWarning": "the agent was restored but is not running yet ({reason}) — it starts once the sidecar restarts",
  "shell.transport.noBrowserRestart": "there is no sidecar process to restart in a browser build",
};
