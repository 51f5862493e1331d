// The agent operations screens the route switch mounts, with the props it hands them. The agent
// workspace is still a placeholder until its own build lands.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AutonomyControl } from "../shell/hooks/useAutonomyControl";
import type { RouteId } from "../shell/navigation";
import { ScreenPlaceholder } from "../shell/ScreenPlaceholder";

export { DashboardScreen, type DashboardScreenProps } from "./DashboardScreen";
export { MarketsScreen, type MarketsScreenProps } from "./MarketsScreen";

export type AgentWorkspaceProps = {
  agentId: string;
  client: SidecarClient;
  openTab: (route: RouteId) => void;
  autonomy: AutonomyControl;
  onRequestUnlock: () => void;
};

export function AgentWorkspace({ agentId }: AgentWorkspaceProps) {
  return <ScreenPlaceholder screen="agent-workspace" detail={agentId} />;
}
