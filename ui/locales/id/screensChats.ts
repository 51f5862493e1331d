export default {
  "screens.chats.emptyTitle": "Belum ada obrolan. Mulai satu untuk berbicara dengan agen Anda.",
  "screens.chats.renameLabel": "Judul utas",
  "screens.chats.renameSave": "Simpan",
};
