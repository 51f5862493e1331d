export default {
  "settings.appearance.heading": "Tampilan",
  "settings.appearance.scaleLabel": "Ukuran antarmuka",
  "settings.appearance.scaleDesc": "Memperbesar teks dan kontrol di seluruh aplikasi.",
  "settings.appearance.systemFontLabel": "Gunakan fon sistem",
  "settings.appearance.systemFontDesc": "Menampilkan teks dengan fon sistem operasi Anda, bukan fon bawaan aplikasi.",
  "settings.appearance.scaleDefault": "Bawaan",
  "settings.appearance.scaleLarge": "Besar",
  "settings.appearance.scaleLarger": "Lebih besar",
};
