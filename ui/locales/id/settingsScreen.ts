export default {
  "settings.screen.subtitle": "Akun, dompet, penyedia model, skill, dan cara aplikasi berjalan.",
  "settings.walletBanner.created": "Dompet Anda sudah siap.",
  "settings.walletBanner.next": "Selanjutnya, masuk ke akun Anda dengan dompet ini untuk membayar model dan riset dengan kredit.",
  "settings.walletBanner.signIn": "Masuk",
  "settings.llmBanner.connected": "Model sudah terhubung.",
  "settings.llmBanner.next": "Selanjutnya, pilih topik yang akan diperdagangkan agen pertama Anda.",
  "settings.llmBanner.pickTopics": "Pilih topik",
};
