export default {
  "settings.appearance.heading": "Tampilan",
  "settings.appearance.scaleLabel": "Ukuran antarmuka",
  "settings.appearance.scaleDesc": "Makes text and controls larger throughout the app.",
  "settings.appearance.systemFontLabel": "Gunakan fon sistem",
  "settings.appearance.systemFontDesc": "Shows text in your operating system's font instead of the app's own.",
  "settings.appearance.scaleDefault": "Bawaan",
  "settings.appearance.scaleLarge": "Besar",
  "settings.appearance.scaleLarger": "Lebih besar",
};
