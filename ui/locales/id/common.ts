export default {
  "common.retry": "Coba lagi",
  "common.cancel": "Batal",
  "common.close": "Tutup",
  "common.save": "Simpan",
  "common.refresh": "Muat ulang",
  "common.loading": "Memuat…",
  "common.saving": "Menyimpan…",
  "common.saved": "Tersimpan",
  "common.whatIsThis": "Apa ini?",
  "common.rel.secondsAgo": "{s} dtk lalu",
  "common.rel.minutesAgo": "{m} mnt lalu",
  "common.rel.hoursAgo": "{h} jam lalu",
};
