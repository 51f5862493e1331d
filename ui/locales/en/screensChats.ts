declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    screensChats: typeof import("./screensChats").default;
  }
}

export default {
  "screens.chats.emptyTitle": "No chats yet. Start one to talk to your agents.",
  "screens.chats.renameLabel": "Thread title",
  "screens.chats.renameSave": "Save",
};
