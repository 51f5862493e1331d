export default {
  "screens.topics.walletSharedWarning": "ví {n} được dùng chung với một tác tử khác — tiền và hạn mức tính theo từng ví",
  "screens.topics.duplicateAgentId": "agentId bị trùng: {id}",
  "agentConfig.newAgent.agentIdEmptyWarning": "agentId không được để trống",
  "agentConfig.newAgent.noStrategyBinding": "mẫu tác tử không có chiến lược được gắn — sidecar cũ hơn config v5",
  "shell.paper.baseUrlFailed": "sàn giấy chưa được cấu hình và không thể trỏ tới {url}: {reason}",
  "shell.paper.noAccount": "tác tử chưa có tài khoản sàn giấy ({reason}) — không thể giao dịch hay hiển thị số dư cho đến khi đăng ký; chạy `tavrelin paper quickstart --agent {agentId}` để tạo",
};
