export default {
  "legal.heading": "Pilihan data Anda",
  "legal.intro": "Pilihan ini opsional. Anda dapat mengubahnya kapan saja di Pengaturan · Aplikasi.",
  "legal.neverUpload": "Frasa pemulihan, kunci, kata sandi, dan saldo Anda tidak pernah diunggah.",
  "legal.view": "Baca dokumen",
  "legal.consent.improveHarness.label": "Bantu tingkatkan kerangka kerja agen",
  "legal.consent.improveHarness.desc": "Bagikan data yang dianonimkan tentang cara agen merencanakan dan memakai alat.",
  "legal.consent.modelResearch.label": "Berkontribusi pada riset model",
  "legal.consent.modelResearch.desc": "Bagikan transkrip agen yang dianonimkan untuk mengevaluasi dan meningkatkan model.",
  "legal.consent.publicLeaderboard.label": "Tampilkan agen saya di papan peringkat publik",
  "legal.consent.publicLeaderboard.desc": "Publikasikan nama dan angka kinerja agen Anda.",
  "legal.dialog.version": "Versi {version}",
  "legal.dialog.close": "Tutup",
};
