export default {
  "settings.appearance.scaleDefault": "Lalai",
  "settings.appearance.scaleLarge": "Besar",
  "settings.appearance.scaleLarger": "Lebih besar",
};
