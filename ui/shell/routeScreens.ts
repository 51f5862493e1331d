// The screens of the route switch that are not the first screen, each in a chunk of its own; the
// dashboard and the chat list stay in the entry. Once the main layout is up they are fetched in the
// background, so a switch of screen seldom waits.

import { lazyPart } from "./lazyPart";

export const ChatThreadScreen = lazyPart(() => import("../chat/ChatThreadScreen").then((m) => m.ChatThreadScreen));
export const TopicsScreen = lazyPart(() => import("../agent-config").then((m) => m.TopicsScreen));
export const AgentsScreen = lazyPart(() => import("../agent-config").then((m) => m.AgentsScreen));
export const NewAgentWizard = lazyPart(() => import("../agent-config").then((m) => m.NewAgentWizard));
export const SettingsScreen = lazyPart(() => import("../settings/SettingsScreen").then((m) => m.SettingsScreen));
export const AgentWorkspace = lazyPart(() => import("../agent-ops/AgentWorkspace").then((m) => m.AgentWorkspace));
export const MarketsScreen = lazyPart(() => import("../agent-ops/MarketsScreen").then((m) => m.MarketsScreen));

const later = [ChatThreadScreen, TopicsScreen, AgentsScreen, NewAgentWizard, SettingsScreen, AgentWorkspace, MarketsScreen];

/**
 * Starts fetching every screen's chunk, one screen per idle moment of the page (`next` schedules the
 * rest), so the fetches never make one long task; a failure shows when that screen is opened.
 */
export function preloadScreens(next?: (rest: () => void) => void): void {
  const queue = [...later];
  const step = () => {
    queue.shift()?.preload();
    if (queue.length > 0) {
      if (next) next(step);
      else step();
    }
  };
  step();
}
