// Placeholders of the agent operations screens, with the props the route switch hands them. Each is
// replaced by its real screen when that lands.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AutonomyControl } from "../shell/hooks/useAutonomyControl";
import type { RouteId } from "../shell/navigation";
import { ScreenPlaceholder } from "../shell/ScreenPlaceholder";

export type DashboardScreenProps = { client: SidecarClient; autonomy: AutonomyControl; openTab: (route: RouteId) => void };
export type MarketsScreenProps = { client: SidecarClient };
export type AgentWorkspaceProps = {
  agentId: string;
  client: SidecarClient;
  openTab: (route: RouteId) => void;
  autonomy: AutonomyControl;
  onRequestUnlock: () => void;
};

export function DashboardScreen(_: DashboardScreenProps) {
  return <ScreenPlaceholder screen="dashboard" />;
}

export function MarketsScreen(_: MarketsScreenProps) {
  return <ScreenPlaceholder screen="markets" />;
}

export function AgentWorkspace({ agentId }: AgentWorkspaceProps) {
  return <ScreenPlaceholder screen="agent-workspace" detail={agentId} />;
}
