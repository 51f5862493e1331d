export default {
  "screens.chats.emptyTitle": "還沒有對話。開始一段對話，與您的代理交談。",
  "screens.chats.renameLabel": "對話串標題",
  "screens.chats.renameSave": "儲存",
};
