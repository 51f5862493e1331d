export default {
  "settings.appearance.heading": "Penampilan",
  "settings.appearance.scaleLabel": "Saiz antara muka",
  "settings.appearance.scaleDesc": "Makes text and controls larger throughout the app.",
  "settings.appearance.systemFontLabel": "Gunakan fon sistem",
  "settings.appearance.systemFontDesc": "Shows text in your operating system's font instead of the app's own.",
  "settings.appearance.scaleDefault": "Lalai",
  "settings.appearance.scaleLarge": "Besar",
  "settings.appearance.scaleLarger": "Lebih besar",
};
