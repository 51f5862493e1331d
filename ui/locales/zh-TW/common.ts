export default {
  "common.retry": "重試",
  "common.cancel": "取消",
  "common.close": "關閉",
  "common.save": "儲存",
  "common.refresh": "重新整理",
  "common.loading": "載入中…",
  "common.saving": "儲存中…",
  "common.saved": "已儲存",
  "common.whatIsThis": "這是什麼？",
  "common.rel.secondsAgo": "{s} 秒前",
  "common.rel.minutesAgo": "{m} 分鐘前",
  "common.rel.hoursAgo": "{h} 小時前",
};
