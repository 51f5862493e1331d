// The screens of the route switch, each in a chunk of its own but the chat list, which stays in the entry
// (a list of thousands of threads paints from it at once). The screen the app starts on is fetched as the
// app starts, beside the splash; once the main layout is up the others are fetched in the background, so a
// switch of screen seldom waits.

import { lazyPart } from "./lazyPart";

export const DashboardScreen = lazyPart(() => import("../agent-ops/DashboardScreen").then((m) => m.DashboardScreen));
export const ChatThreadScreen = lazyPart(() => import("../chat/ChatThreadScreen").then((m) => m.ChatThreadScreen));
export const TopicsScreen = lazyPart(() => import("../agent-config").then((m) => m.TopicsScreen));
export const AgentsScreen = lazyPart(() => import("../agent-config").then((m) => m.AgentsScreen));
export const NewAgentWizard = lazyPart(() => import("../agent-config").then((m) => m.NewAgentWizard));
export const SettingsScreen = lazyPart(() => import("./SettingsRoute").then((m) => m.SettingsRoute));
export const AgentWorkspace = lazyPart(() => import("../agent-ops/AgentWorkspace").then((m) => m.AgentWorkspace));
export const MarketsScreen = lazyPart(() => import("../agent-ops/MarketsScreen").then((m) => m.MarketsScreen));

const later = [DashboardScreen, ChatThreadScreen, TopicsScreen, AgentsScreen, NewAgentWizard, SettingsScreen, AgentWorkspace, MarketsScreen];

/**
 * Starts fetching every screen's chunk, then those of `more`, one per idle moment of the page (`next` schedules the
 * rest), so the fetches never make one long task; a failure shows when that screen is opened.
 */
export function preloadScreens(next?: (rest: () => void) => void, more: readonly { preload: () => void }[] = []): void {
  const queue = [...later, ...more];
  const step = () => {
    queue.shift()?.preload();
    if (queue.length > 0) {
      if (next) next(step);
      else step();
    }
  };
  step();
}
