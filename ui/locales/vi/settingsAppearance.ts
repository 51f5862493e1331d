export default {
  "settings.appearance.heading": "Giao diện",
  "settings.appearance.scaleLabel": "Kích thước giao diện",
  "settings.appearance.scaleDesc": "Makes text and controls larger throughout the app.",
  "settings.appearance.systemFontLabel": "Dùng phông chữ hệ thống",
  "settings.appearance.systemFontDesc": "Shows text in your operating system's font instead of the app's own.",
  "settings.appearance.scaleDefault": "Mặc định",
  "settings.appearance.scaleLarge": "Lớn",
  "settings.appearance.scaleLarger": "Lớn hơn",
};
