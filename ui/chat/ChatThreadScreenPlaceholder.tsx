// Placeholder of the chat thread view, with the props the route switch hands it; replaced by the real
// view when that lands.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig } from "../runtime-client/types";
import type { RouteId } from "../shell/navigation";
import { ScreenPlaceholder } from "../shell/ScreenPlaceholder";
import type { CreditSnapshot } from "../shell/state/shellState";

export type ChatThreadScreenProps = {
  client: SidecarClient;
  route: RouteId;
  navigate: (route: RouteId) => void;
  agents: readonly AgentConfig[];
  pendingChatTarget?: string;
  onChatTargetConsumed: () => void;
  onStartNewChat: (target: string) => void;
  credit: CreditSnapshot | null;
};

export function ChatThreadScreen({ route }: ChatThreadScreenProps) {
  return <ScreenPlaceholder screen="chat-thread" detail={route} />;
}
