export default {
  "settings.appearance.scaleDefault": "Bawaan",
  "settings.appearance.scaleLarge": "Besar",
  "settings.appearance.scaleLarger": "Lebih besar",
};
