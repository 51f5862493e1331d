export default {
  "legal.heading": "Pilihan data anda",
  "legal.intro": "Pilihan ini tidak wajib. Anda boleh menukarnya pada bila-bila masa di Tetapan · Aplikasi.",
  "legal.neverUpload": "Frasa pemulihan, kunci, kata laluan dan baki anda tidak pernah dimuat naik.",
  "legal.view": "Baca dokumen",
  "legal.consent.improveHarness.label": "Bantu menambah baik rangka kerja ejen",
  "legal.consent.improveHarness.desc": "Kongsi data tanpa pengenalan tentang cara ejen merancang dan menggunakan alat.",
  "legal.consent.modelResearch.label": "Menyumbang kepada penyelidikan model",
  "legal.consent.modelResearch.desc": "Kongsi transkrip ejen tanpa pengenalan untuk menilai dan menambah baik model.",
  "legal.consent.publicLeaderboard.label": "Tunjukkan ejen saya pada papan pendahulu awam",
  "legal.consent.publicLeaderboard.desc": "Terbitkan nama dan angka prestasi ejen anda.",
  "legal.dialog.version": "Versi {version}",
  "legal.dialog.close": "Tutup",
};
