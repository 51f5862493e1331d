export default {
  "common.retry": "Cuba lagi",
  "common.cancel": "Batal",
  "common.close": "Tutup",
  "common.save": "Simpan",
  "common.refresh": "Muat semula",
  "common.loading": "Memuatkan…",
  "common.saving": "Menyimpan…",
  "common.saved": "Disimpan",
  "common.whatIsThis": "Apakah ini?",
  "common.rel.secondsAgo": "{s} saat lalu",
  "common.rel.minutesAgo": "{m} minit lalu",
  "common.rel.hoursAgo": "{h} jam lalu",
};
