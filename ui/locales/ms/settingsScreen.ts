export default {
  "settings.screen.subtitle": "Akaun, dompet, pembekal model, kemahiran dan cara aplikasi berjalan.",
  "settings.walletBanner.created": "Dompet anda sudah sedia.",
  "settings.walletBanner.next": "Seterusnya, log masuk ke akaun anda dengan dompet ini untuk membayar model dan penyelidikan dengan kredit.",
  "settings.walletBanner.signIn": "Log masuk",
  "settings.llmBanner.connected": "Model telah disambungkan.",
  "settings.llmBanner.next": "Seterusnya, pilih topik yang akan diniagakan oleh ejen pertama anda.",
  "settings.llmBanner.pickTopics": "Pilih topik",
};
