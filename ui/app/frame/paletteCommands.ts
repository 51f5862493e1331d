// The command palette's commands, as data: rebuilt on every render of the root, so each command's
// condition follows the current shell state and autonomy status.

import type { CatalogKey } from "../../locales/catalogKey";
import { agentLabel } from "../../kit/format";
import { translate } from "../../kit/i18n";
import { routeTitle, type RouteId } from "../../kit/navigation";
import type { AgentConfig } from "../../runtime-client/types";

export type PaletteCommandKind = "page" | "agent" | "action" | "danger";
export type PaletteCommand = { label: string; kind: PaletteCommandKind; run: () => void };

export const paletteKindLabelKeys: Readonly<Record<PaletteCommandKind, CatalogKey>> = {
  page: "components.commandPalette.kindPage",
  agent: "components.commandPalette.kindAgent",
  action: "components.commandPalette.kindAction",
  danger: "components.commandPalette.kindDanger",
};

export type PaletteInputs = {
  agents: readonly AgentConfig[];
  canCreateAgent: boolean;
  globalStopped: boolean;
  navigate: (route: RouteId) => void;
  runAgent: (agentId: string) => void;
  openStopAll: () => void;
  openResumeAll: () => void;
};

export function buildPaletteCommands(inputs: PaletteInputs): PaletteCommand[] {
  const { navigate } = inputs;
  const commands: PaletteCommand[] = [
    { label: translate("shell.palette.goTo", { name: routeTitle("run") }), kind: "page", run: () => navigate("run") },
    { label: translate("shell.palette.goTo", { name: routeTitle("agents") }), kind: "page", run: () => navigate("agents") },
    { label: translate("shell.palette.goToSettings"), kind: "page", run: () => navigate("settings:account") },
  ];
  if (inputs.canCreateAgent) commands.push({ label: routeTitle("agent-new"), kind: "page", run: () => navigate("agent-new") });
  for (const agent of inputs.agents) {
    // The placeholder is called agentId, but it reads better with the display name.
    const name = agentLabel(agent);
    commands.push(
      { label: translate("shell.palette.open", { agentId: name }), kind: "agent", run: () => navigate(`agent:${agent.agentId}`) },
      { label: translate("shell.palette.run", { agentId: name }), kind: "action", run: () => inputs.runAgent(agent.agentId) },
    );
  }
  commands.push(
    inputs.globalStopped
      ? { label: translate("shell.palette.resumeAll"), kind: "action", run: inputs.openResumeAll }
      : { label: translate("shell.palette.stopAll"), kind: "danger", run: inputs.openStopAll },
  );
  return commands;
}
