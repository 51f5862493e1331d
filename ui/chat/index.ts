// The chat's public surface for the shell, the sidebar, the top bar and the chat screens.

export { chatStore, subscribeChatStore, getChatThreadState } from "./chatStore";
export { applyChatEvent } from "./applyChatEvent";
export {
  useChatThreads,
  useChatThreadState,
  useThreadApprovalCards,
  useThreadQuestionCards,
  useInFlightThreads,
} from "./chatHooks";
export {
  refreshChatThreads,
  loadStartChatThreads,
  endChatThreadsStart,
  loadChatHistory,
  recoverPendingQuestions,
  mergeChatHistory,
  rowSettlesTurn,
  sendChatMessage,
  retryChatTurn,
  stopChatTurn,
  renameChatThread,
  archiveChatThread,
  dismissChatNotice,
  turnInFlightMessage,
} from "./chatOperations";
export { classifyChatError, chatErrorText, type ChatSendOutcome } from "./chatErrors";
export type { ChatClient, ChatListClient } from "./chatClient";
export type * from "./chatTypes";
export { chatThreadTitle } from "./chatThreadTitle";
export { ChatThreadMenu, type ChatThreadMenuProps } from "./ChatThreadMenu";
export { ChatListScreen, chatTitleMaxChars, type ChatListScreenProps } from "./ChatListScreen";
export { ChatThreadScreen, type ChatThreadScreenProps } from "./ChatThreadScreen";
