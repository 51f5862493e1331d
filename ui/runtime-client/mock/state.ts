// The page-wide state of the mock runtime, one section per area. Lost when the page reloads.

import { createAccountState, type MockAccountStatus } from "./account";
import { createAgentsState, type MockAgentsState } from "./agents";
import { createChatState, type MockChatState } from "./chat";
import { createMarketsState, type MockMarketsState } from "./markets";
import { createModelsState, type MockModelsState } from "./models";
import { createSettingsState, type MockSettingsState } from "./settings";
import { createSkillsState, type MockSkillsState } from "./skills";
import { createVenuesState, type MockVenuesState } from "./venues";
import { createWalletState, type MockWalletState } from "./wallet";

export type MockState = {
  seq: number;
  chat: MockChatState;
  wallet: MockWalletState;
  models: MockModelsState;
  account: MockAccountStatus;
  settings: MockSettingsState;
  agents: MockAgentsState;
  skills: MockSkillsState;
  markets: MockMarketsState;
  venues: MockVenuesState;
};

export function createMockState(now: number): MockState {
  return {
    seq: 100,
    chat: createChatState(now),
    wallet: createWalletState(),
    models: createModelsState(),
    account: createAccountState(),
    settings: createSettingsState(),
    agents: createAgentsState(),
    skills: createSkillsState(),
    markets: createMarketsState(now),
    venues: createVenuesState(),
  };
}
