export default {
  "settings.appearance.scaleDefault": "預設",
  "settings.appearance.scaleLarge": "大",
  "settings.appearance.scaleLarger": "更大",
};
