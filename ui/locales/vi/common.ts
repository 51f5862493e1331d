export default {
  "common.retry": "Thử lại",
  "common.cancel": "Hủy",
  "common.close": "Đóng",
  "common.save": "Lưu",
  "common.refresh": "Làm mới",
  "common.loading": "Đang tải…",
  "common.saving": "Đang lưu…",
  "common.saved": "Đã lưu",
  "common.whatIsThis": "Đây là gì?",
  "common.rel.secondsAgo": "{s} giây trước",
  "common.rel.minutesAgo": "{m} phút trước",
  "common.rel.hoursAgo": "{h} giờ trước",
};
