// The record every screen of the route switch is built from, and the keep-awake preferences handed to
// the settings' application panel.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig } from "../runtime-client/types";
import type { AutonomyControl } from "./hooks/useAutonomyControl";
import type { RouteId } from "./navigation";
import type { CreditSnapshot } from "./state/shellState";

export type ApplicationPrefs = {
  keepAwake: boolean;
  setKeepAwake: (enabled: boolean) => void;
  keepAwakeError: string | null;
  agentActive: boolean;
};

export type RouteProps = {
  route: RouteId;
  client: SidecarClient;
  autonomy: AutonomyControl;
  navigate: (route: RouteId) => void;
  back: () => void;
  application: ApplicationPrefs;
  canCreateAgent: boolean;
  onUnlockNewAgent?: () => void;
  pendingInstallRef?: string;
  onInstallRefConsumed: () => void;
  onRequestUnlock: () => void;
  onWalletDeleted: () => void;
  agents: readonly AgentConfig[];
  pendingChatTarget?: string;
  onChatTargetConsumed: () => void;
  onStartNewChat: (target: string) => void;
  credit: CreditSnapshot | null;
};
