export default {
  "agentRun.activity.agentActivityTab": "Aktiviti ejen",
  "agentRun.activity.venueActivityTab": "Aktiviti bursa",
  "agentRun.activity.agentFeedIntro": "Apa yang dilakukan sendiri oleh ejen ini: larian-nya, pasaran yang diputuskan untuk didagangkan, dan pesanan yang tidak pernah sampai ke bursa (disekat, ditolak atau gagal). Pesanan yang sampai ke bursa menunjukkan isiannya di bawah Aktiviti bursa.",
  "agentRun.activity.noAgentActivity": "Belum ada aktiviti ejen.",
  "agentRun.activity.venueFeedIntroBefore": "Dilaporkan oleh {venue} untuk dompet ",
  "agentRun.activity.venueFeedIntroAfter": " — termasuk apa-apa yang didagangkan di luar ejen ini.",
  "agentRun.activity.paperExchangeName": "bursa simulasi",
  "agentRun.activity.venueHistoryUnavailable": "sejarah bursa tidak tersedia: {error}",
  "agentRun.activity.noVenueActivity": "Belum ada aktiviti bursa pada dompet ini.",
  "agentRun.activity.unknownMarket": "pasaran tidak diketahui",
  "agentRun.activity.loadMoreVenue": "Muatkan entri lebih lama",
};
