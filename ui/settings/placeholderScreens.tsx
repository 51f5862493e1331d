// Placeholder of the settings screen, with the props the route switch hands it; replaced by the real
// screen when that lands.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { RouteId } from "../shell/navigation";
import type { ApplicationPrefs } from "../shell/routeProps";
import { ScreenPlaceholder } from "../shell/ScreenPlaceholder";

export type SettingsScreenProps = {
  client: SidecarClient;
  panel: string;
  navigate: (route: RouteId) => void;
  application: ApplicationPrefs;
  pendingInstallRef?: string;
  onInstallRefConsumed: () => void;
  onWalletDeleted?: () => void;
};

export function SettingsScreen({ panel }: SettingsScreenProps) {
  return <ScreenPlaceholder screen="settings" detail={panel} />;
}
