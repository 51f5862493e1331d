export default {
  "legal.heading": "Lựa chọn dữ liệu của bạn",
  "legal.intro": "Các lựa chọn này không bắt buộc. Bạn có thể thay đổi bất cứ lúc nào trong Cài đặt · Ứng dụng.",
  "legal.neverUpload": "Cụm từ khôi phục, khóa, mật khẩu và số dư của bạn không bao giờ được tải lên.",
  "legal.view": "Đọc tài liệu",
  "legal.consent.improveHarness.label": "Giúp cải thiện khung vận hành tác tử",
  "legal.consent.improveHarness.desc": "Chia sẻ dữ liệu đã ẩn danh về cách tác tử lập kế hoạch và dùng công cụ.",
  "legal.consent.modelResearch.label": "Đóng góp cho nghiên cứu mô hình",
  "legal.consent.modelResearch.desc": "Chia sẻ bản ghi hội thoại đã ẩn danh của tác tử để đánh giá và cải thiện mô hình.",
  "legal.consent.publicLeaderboard.label": "Hiện tác tử của tôi trên bảng xếp hạng công khai",
  "legal.consent.publicLeaderboard.desc": "Công bố tên và số liệu hiệu suất của tác tử.",
  "legal.dialog.version": "Phiên bản {version}",
  "legal.dialog.close": "Đóng",
};
