export default {
  "agentRun.activity.agentActivityTab": "代理活動",
  "agentRun.activity.venueActivityTab": "交易所活動",
  "agentRun.activity.agentFeedIntro": "這個代理自己做的事：它的執行、它決定交易的市場，以及從未送達交易所的訂單（被攔下、被拒絕或失敗）。已送達交易所的訂單，其成交顯示在「交易所活動」中。",
  "agentRun.activity.noAgentActivity": "尚無代理活動。",
  "agentRun.activity.venueFeedIntroBefore": "由 {venue} 為錢包 ",
  "agentRun.activity.venueFeedIntroAfter": " 回報——包括在這個代理之外進行的任何交易。",
  "agentRun.activity.paperExchangeName": "模擬交易所",
  "agentRun.activity.venueHistoryUnavailable": "無法取得交易所紀錄：{error}",
  "agentRun.activity.noVenueActivity": "這個錢包尚無交易所活動。",
  "agentRun.activity.unknownMarket": "未知市場",
  "agentRun.activity.loadMoreVenue": "載入更早的紀錄",
};
