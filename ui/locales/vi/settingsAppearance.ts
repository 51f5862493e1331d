export default {
  "settings.appearance.heading": "Giao diện",
  "settings.appearance.scaleLabel": "Kích thước giao diện",
  "settings.appearance.scaleDesc": "Phóng to chữ và các nút điều khiển trong toàn ứng dụng.",
  "settings.appearance.systemFontLabel": "Dùng phông chữ hệ thống",
  "settings.appearance.systemFontDesc": "Hiển thị chữ bằng phông chữ của hệ điều hành thay vì phông riêng của ứng dụng.",
  "settings.appearance.scaleDefault": "Mặc định",
  "settings.appearance.scaleLarge": "Lớn",
  "settings.appearance.scaleLarger": "Lớn hơn",
};
