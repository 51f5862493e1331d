export default {
  "screens.chats.emptyTitle": "Belum ada sembang. Mulakan satu untuk bercakap dengan ejen anda.",
  "screens.chats.renameLabel": "Tajuk bebenang",
  "screens.chats.renameSave": "Simpan",
};
