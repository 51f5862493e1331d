// The whole state of the mock runtime, one section per area. A browser build loses it on reload; the
// desktop stand-in keeps it in its state file.

import { createAccountState, createBillingState, type MockAccountStatus, type MockBillingState } from "./account";
import { createAgentsState, type MockAgentsState } from "./agents";
import { createChatState, type MockChatState } from "./chat";
import { createMaintenanceState, type MockMaintenanceState } from "./maintenance";
import { createMarketsState, type MockMarketsState } from "./markets";
import { createModelsState, type MockModelsState } from "./models";
import { createPromptsState, type MockPromptsState } from "./prompts";
import { createSettingsState, type MockSettingsState } from "./settings";
import { createSkillsState, type MockSkillsState } from "./skills";
import { createSyntheticState, type MockSyntheticState } from "./syntheticRun";
import { createVenuesState, type MockVenuesState } from "./venues";
import { createWalletState, type MockWalletState } from "./wallet";

export type MockState = {
  seq: number;
  /**
   * True for the browser build's fixture world, whose fixed rows (histories, usage, points, venue
   * activity, the P&L curve) the handlers answer beside the state's own; false for a fresh install,
   * which lists only what its user made.
   */
  fixtures: boolean;
  chat: MockChatState;
  wallet: MockWalletState;
  models: MockModelsState;
  account: MockAccountStatus;
  billing: MockBillingState;
  settings: MockSettingsState;
  agents: MockAgentsState;
  prompts: MockPromptsState;
  skills: MockSkillsState;
  markets: MockMarketsState;
  venues: MockVenuesState;
  maintenance: MockMaintenanceState;
  /** The user's own agents' runs in progress, their waiting orders and P&L samples. */
  synthetic: MockSyntheticState;
};

export function createMockState(now: number): MockState {
  return {
    seq: 100,
    fixtures: true,
    chat: createChatState(now),
    wallet: createWalletState(),
    models: createModelsState(),
    account: createAccountState(),
    billing: createBillingState(now),
    settings: createSettingsState(),
    agents: createAgentsState(),
    prompts: createPromptsState(),
    skills: createSkillsState(),
    markets: createMarketsState(now),
    venues: createVenuesState(),
    maintenance: createMaintenanceState(),
    synthetic: createSyntheticState(),
  };
}

/**
 * A fresh install: no wallet, agents, threads, credentials, approvals, runs, orders, positions or
 * purchases, and none of the fixed rows. The lists are there, empty, for what the user's own agents add.
 */
export function createFreshMockState(now: number): MockState {
  const state = createMockState(now);
  state.fixtures = false;
  state.chat.threads = [];
  state.models.credentials = [];
  state.billing.purchases = [];
  state.agents.agents = [];
  state.prompts.approvals = [];
  state.prompts.questions = [];
  state.markets.positions = [];
  state.markets.receipts = [];
  state.markets.judgments = [];
  state.markets.runs = [];
  state.venues.paperTokens = new Map();
  state.skills.sources.sources = [];
  return state;
}
