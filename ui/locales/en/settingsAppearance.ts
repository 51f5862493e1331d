declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    settingsAppearance: typeof import("./settingsAppearance").default;
  }
}

export default {
  "settings.appearance.heading": "Appearance",
  "settings.appearance.scaleLabel": "Interface size",
  "settings.appearance.scaleDesc": "Makes text and controls larger throughout the app.",
  "settings.appearance.systemFontLabel": "Use the system font",
  "settings.appearance.systemFontDesc": "Shows text in your operating system's font instead of the app's own.",
  "settings.appearance.scaleDefault": "Default",
  "settings.appearance.scaleLarge": "Large",
  "settings.appearance.scaleLarger": "Larger",
};
