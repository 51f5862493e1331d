// The settings screen as the route switch shows it: with the account and wallet screens as two of its
// panels, which live in wallet-account/, above settings/.

import { SettingsScreen, type SettingsScreenProps } from "../settings/SettingsScreen";
import { AccountScreen, WalletScreen } from "../wallet-account";

export type SettingsRouteProps = Omit<SettingsScreenProps, "hostedPanels">;

export function SettingsRoute(props: SettingsRouteProps) {
  const { client, navigate, onWalletDeleted } = props;
  const account = props.panel === "account" ? <AccountScreen client={client} navigate={navigate} /> : null;
  const wallet =
    props.panel === "wallet" ? (
      <WalletScreen
        client={client}
        navigate={navigate}
        {...(onWalletDeleted ? { onWalletDeleted } : {})}
        onWalletImported={(resume) => navigate(resume ? "agents" : "agent-new")}
      />
    ) : null;
  return <SettingsScreen {...props} hostedPanels={{ account, wallet }} />;
}
