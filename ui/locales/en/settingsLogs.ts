declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    settingsLogs: typeof import("./settingsLogs").default;
  }
}

export default {
  "settings.logs.description": "The runtime's log files and the runtime calls this window made. Nothing is recorded for this view.",
  "settings.logs.tabFiles": "Log files",
  "settings.logs.tabSession": "This session",
  "settings.logs.reading": "Reading the log files…",
  "settings.logs.noHostNote": "Log files are kept by the desktop app; this browser build has none.",
  "settings.logs.noFilesNote": "There are no log files yet.",
  "settings.logs.logFileAriaLabel": "Log file",
  "settings.logs.copyAll": "Copy all",
  "settings.logs.revealInFolder": "Show in folder",
  "settings.logs.noSuchFile": "This file does not exist yet.",
  "settings.logs.callsSince_one": "{n} runtime call since this window opened",
  "settings.logs.callsSince_other": "{n} runtime calls since this window opened",
  "settings.logs.nothingYet": "No runtime calls yet.",
};
