export default {
  "agentRun.activity.agentActivityTab": "Hoạt động của tác tử",
  "agentRun.activity.venueActivityTab": "Hoạt động trên sàn",
  "agentRun.activity.agentFeedIntro": "Những gì tác tử này tự làm: các lượt chạy, các thị trường nó quyết định giao dịch và các lệnh chưa từng đến sàn (bị chặn, bị từ chối hoặc thất bại). Lệnh đã đến sàn hiển thị phần khớp trong Hoạt động trên sàn.",
  "agentRun.activity.noAgentActivity": "Chưa có hoạt động nào của tác tử.",
  "agentRun.activity.venueFeedIntroBefore": "Do {venue} báo cáo cho ví ",
  "agentRun.activity.venueFeedIntroAfter": " — gồm cả mọi giao dịch ngoài tác tử này.",
  "agentRun.activity.paperExchangeName": "sàn giấy",
  "agentRun.activity.venueHistoryUnavailable": "không có lịch sử sàn: {error}",
  "agentRun.activity.noVenueActivity": "Ví này chưa có hoạt động nào trên sàn.",
  "agentRun.activity.unknownMarket": "thị trường không rõ",
  "agentRun.activity.loadMoreVenue": "Tải các mục cũ hơn",
};
