export default {
  "settings.appearance.scaleDefault": "Mặc định",
  "settings.appearance.scaleLarge": "Lớn",
  "settings.appearance.scaleLarger": "Lớn hơn",
};
