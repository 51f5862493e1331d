export default {
  "settings.appearance.heading": "Penampilan",
  "settings.appearance.scaleLabel": "Saiz antara muka",
  "settings.appearance.scaleDesc": "Membesarkan teks dan kawalan di seluruh aplikasi.",
  "settings.appearance.systemFontLabel": "Gunakan fon sistem",
  "settings.appearance.systemFontDesc": "Memaparkan teks dalam fon sistem pengendalian anda, bukan fon aplikasi sendiri.",
  "settings.appearance.scaleDefault": "Lalai",
  "settings.appearance.scaleLarge": "Besar",
  "settings.appearance.scaleLarger": "Lebih besar",
};
