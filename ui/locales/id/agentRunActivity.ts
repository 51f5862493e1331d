export default {
  "agentRun.activity.agentActivityTab": "Aktivitas agen",
  "agentRun.activity.venueActivityTab": "Aktivitas bursa",
  "agentRun.activity.agentFeedIntro": "Apa yang dilakukan agen ini sendiri: run-nya, pasar yang diputuskan untuk diperdagangkan, dan order yang tidak pernah sampai ke bursa (diblokir, ditolak, atau gagal). Order yang sampai ke bursa menampilkan pengisiannya di Aktivitas bursa.",
  "agentRun.activity.noAgentActivity": "Belum ada aktivitas agen.",
  "agentRun.activity.venueFeedIntroBefore": "Dilaporkan oleh {venue} untuk dompet ",
  "agentRun.activity.venueFeedIntroAfter": " — termasuk apa pun yang diperdagangkan di luar agen ini.",
  "agentRun.activity.paperExchangeName": "bursa simulasi",
  "agentRun.activity.venueHistoryUnavailable": "riwayat bursa tidak tersedia: {error}",
  "agentRun.activity.noVenueActivity": "Belum ada aktivitas bursa di dompet ini.",
  "agentRun.activity.unknownMarket": "pasar tak dikenal",
  "agentRun.activity.loadMoreVenue": "Muat entri lebih lama",
};
