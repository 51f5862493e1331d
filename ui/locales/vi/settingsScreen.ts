export default {
  "settings.screen.subtitle": "Tài khoản, ví, nhà cung cấp mô hình, kỹ năng và cách ứng dụng chạy.",
  "settings.walletBanner.created": "Ví của bạn đã sẵn sàng.",
  "settings.walletBanner.next": "Tiếp theo, đăng nhập tài khoản bằng ví này để trả phí mô hình và nghiên cứu bằng tín dụng.",
  "settings.walletBanner.signIn": "Đăng nhập",
  "settings.llmBanner.connected": "Đã kết nối một mô hình.",
  "settings.llmBanner.next": "Tiếp theo, chọn các chủ đề mà tác tử đầu tiên của bạn sẽ giao dịch.",
  "settings.llmBanner.pickTopics": "Chọn chủ đề",
};
