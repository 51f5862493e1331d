declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    settingsAppearance: typeof import("./settingsAppearance").default;
  }
}

export default {
  "settings.appearance.scaleDefault": "Default",
  "settings.appearance.scaleLarge": "Large",
  "settings.appearance.scaleLarger": "Larger",
};
