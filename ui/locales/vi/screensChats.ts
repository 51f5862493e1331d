export default {
  "screens.chats.emptyTitle": "Chưa có cuộc trò chuyện nào. Hãy bắt đầu để trò chuyện với các tác tử của bạn.",
  "screens.chats.renameLabel": "Tiêu đề chuỗi",
  "screens.chats.renameSave": "Lưu",
};
