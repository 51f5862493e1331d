// Placeholders of the agent configuration screens, with the props the route switch hands them. Each is
// replaced by its real screen when that lands.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { RouteId } from "../shell/navigation";
import { ScreenPlaceholder } from "../shell/ScreenPlaceholder";

export type TopicsScreenProps = { client: SidecarClient; navigate: (route: RouteId) => void };
export type AgentsScreenProps = {
  client: SidecarClient;
  navigate: (route: RouteId) => void;
  stoppedIds: ReadonlySet<string>;
  canCreateAgent: boolean;
  globalStopped: boolean;
  onUnlockNewAgent?: () => void;
};
export type NewAgentWizardProps = {
  client: SidecarClient;
  openTab: (route: RouteId) => void;
  closeTab: (...ignored: unknown[]) => void;
  pinnedWalletIndex?: number;
};

export function TopicsScreen(_: TopicsScreenProps) {
  return <ScreenPlaceholder screen="topics" />;
}

export function AgentsScreen(_: AgentsScreenProps) {
  return <ScreenPlaceholder screen="agents" />;
}

export function NewAgentWizard({ pinnedWalletIndex }: NewAgentWizardProps) {
  return <ScreenPlaceholder screen="new-agent-wizard" detail={pinnedWalletIndex === undefined ? undefined : String(pinnedWalletIndex)} />;
}
