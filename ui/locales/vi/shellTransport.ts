export default {
  "shell.transport.activateWarning": "thay đổi đã được lưu nhưng chưa có hiệu lực ({reason}) — nó sẽ được áp dụng khi sidecar khởi động lại",
  "shell.transport.restoreActivateWarning": "tác tử đã được khôi phục nhưng chưa chạy ({reason}) — nó sẽ bắt đầu khi sidecar khởi động lại",
  "shell.transport.noBrowserRestart": "bản dựng trình duyệt không có tiến trình sidecar nào để khởi động lại",
};
