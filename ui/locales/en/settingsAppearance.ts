export default {
  "settings.appearance.scaleDefault": "Default",
  "settings.appearance.scaleLarge": "Large",
  "settings.appearance.scaleLarger": "Larger",
};
