// The page-wide state of the mock runtime, one section per area. Lost when the page reloads.

import { createChatState, type MockChatState } from "./chat";

export type MockState = {
  seq: number;
  chat: MockChatState;
};

export function createMockState(now: number): MockState {
  return {
    seq: 100,
    chat: createChatState(now),
  };
}
