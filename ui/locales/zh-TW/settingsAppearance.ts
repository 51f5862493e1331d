export default {
  "settings.appearance.heading": "Appearance",
  "settings.appearance.scaleLabel": "Interface size",
  "settings.appearance.scaleDesc": "Makes text and controls larger throughout the app.",
  "settings.appearance.systemFontLabel": "Use the system font",
  "settings.appearance.systemFontDesc": "Shows text in your operating system's font instead of the app's own.",
  "settings.appearance.scaleDefault": "預設",
  "settings.appearance.scaleLarge": "大",
  "settings.appearance.scaleLarger": "更大",
};
