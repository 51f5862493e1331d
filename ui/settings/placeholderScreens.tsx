// Placeholders of the settings panels whose own build has not landed, with the props the settings screen
// hands them; each is replaced by the real panel when that lands.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { RouteId } from "../shell/navigation";
import { ScreenPlaceholder } from "../shell/ScreenPlaceholder";

export type ApplicationPanelProps = {
  client: SidecarClient;
  navigate: (route: RouteId) => void;
  keepAwake: boolean;
  setKeepAwake: (enabled: boolean) => void;
  keepAwakeError: string | null;
  agentActive: boolean;
  onDidReset?: () => void;
};

export function ApplicationPanel(_: ApplicationPanelProps) {
  return <ScreenPlaceholder screen="application" />;
}

export function LogsPanel() {
  return <ScreenPlaceholder screen="logs" />;
}
