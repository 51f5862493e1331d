// Route identifiers, their section roots, labels and titles. The UI has no URLs: a route id on top of the
// navigation stack is where the user is.

import type { CatalogKey } from "../../locales/catalogKey";
import { translate } from "../i18n";
import type { AutonomyStatus } from "../../runtime-client/types";

export type RouteId = string;
export type SectionRoot = "run" | "agents" | "chats";

export const initialRoute: RouteId = "run";

export const agentRoutePrefix = "agent:";
export const chatRoutePrefix = "chat:";
export const settingsRoutePrefix = "settings:";
export const newAgentRoutePrefix = "agent-new:";

export function isChatRoute(route: RouteId): boolean {
  return route === "chat-new" || route.startsWith(chatRoutePrefix);
}

export function isSettingsRoute(route: RouteId): boolean {
  return route === "settings" || route.startsWith(settingsRoutePrefix);
}

export function sectionRootOf(route: RouteId): SectionRoot {
  if (route === "run" || route === "agents" || route === "chats") return route;
  if (route === "agent-new" || route.startsWith(agentRoutePrefix)) return "agents";
  if (route === "chat-new" || route.startsWith(chatRoutePrefix)) return "chats";
  return "run";
}

export const routeLabelKeys: Readonly<Record<string, CatalogKey>> = {
  run: "shell.route.run",
  topics: "shell.route.topics",
  agents: "shell.route.agents",
  "agent-new": "shell.route.agentNew",
  markets: "shell.route.markets",
  chats: "shell.route.chats",
  "chat-new": "shell.route.chatNew",
};

export const settingsPanelLabelKeys: Readonly<Record<string, CatalogKey>> = {
  wallet: "shell.nav.wallet",
  account: "shell.nav.account",
  venues: "shell.nav.venues",
  llm: "shell.nav.llm",
  sources: "shell.nav.sources",
  skills: "shell.nav.skills",
  application: "shell.nav.application",
  logs: "shell.nav.logs",
};

// `Object.hasOwn` keeps ids such as "toString" from finding inherited members.
function lookUp(table: Readonly<Record<string, CatalogKey>>, id: string): string | undefined {
  return Object.hasOwn(table, id) ? translate(table[id]!) : undefined;
}

export function routeLabel(route: RouteId): string | undefined {
  return lookUp(routeLabelKeys, route);
}

export function settingsPanelLabel(panel: string): string | undefined {
  return lookUp(settingsPanelLabelKeys, panel);
}

export function routeTitle(route: RouteId): string {
  if (route.startsWith(agentRoutePrefix)) return route.slice(agentRoutePrefix.length);
  if (route.startsWith(chatRoutePrefix)) return translate("shell.route.chats");
  if (route.startsWith(settingsRoutePrefix)) {
    const panel = route.slice(settingsRoutePrefix.length);
    return `${translate("shell.nav.settings")} \u00b7 ${settingsPanelLabel(panel) ?? panel}`;
  }
  if (route === "settings") return translate("shell.nav.settings");
  if (isNewAgentRoute(route)) return translate("shell.route.agentNew");
  // The route switch shows the dashboard for an id it does not know, so the title follows it.
  return routeLabel(route) ?? translate("shell.route.run");
}

/**
 * The wallet index of a pinned new-agent route. Only plain decimal digits count, so "2", "02" and "10"
 * pin a wallet while "0x2", "1e1", " 2", "2.0", "-1" and an index past the safe integers do not.
 */
export function pinnedWalletIndexOf(route: RouteId): number | undefined {
  if (!route.startsWith(newAgentRoutePrefix)) return undefined;
  const digits = route.slice(newAgentRoutePrefix.length);
  if (!/^[0-9]+$/.test(digits)) return undefined;
  const index = Number(digits);
  return Number.isSafeInteger(index) ? index : undefined;
}

export function isNewAgentRoute(route: RouteId): boolean {
  return route === "agent-new" || pinnedWalletIndexOf(route) !== undefined;
}

/** Agent ids the autonomy status lists as stopped; empty before the first status. */
export function stoppedAgentIds(autonomy: { status: AutonomyStatus | null }): ReadonlySet<string> {
  const entries = autonomy.status?.agents ?? [];
  return new Set(entries.filter((entry) => entry.stopped === true).map((entry) => entry.agentId));
}
