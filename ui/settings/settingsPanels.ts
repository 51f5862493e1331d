// Which panels the settings list offers: a fixed four, plus the model panel once a credential of another
// provider than the maker's exists.

import { translate } from "../kit/i18n";
import { isMakerCredentialId } from "./makerModels";

export type SettingsPanelEntry = { id: string; label: string };

/** Panel ids the screen has a body for; `venues` and `sources` are reached only by their routes. */
export const recognisedSettingsPanels = ["account", "wallet", "llm", "venues", "sources", "skills", "application", "logs"] as const;
export type SettingsPanelId = (typeof recognisedSettingsPanels)[number];

export function isSettingsPanelId(id: string): id is SettingsPanelId {
  return (recognisedSettingsPanels as readonly string[]).includes(id);
}

/** The fixed list, labelled when it is built so a locale change relabels it on the next render. */
export function settingsPanels(): SettingsPanelEntry[] {
  return [
    { id: "account", label: translate("shell.nav.account") },
    { id: "wallet", label: translate("shell.nav.wallet") },
    { id: "skills", label: translate("shell.nav.skills") },
    { id: "application", label: translate("shell.nav.application") },
  ];
}

export function visibleSettingsPanels(credentials: readonly { credId: string }[] | null): SettingsPanelEntry[] {
  const panels = settingsPanels();
  if (!credentials?.some((c) => !isMakerCredentialId(c.credId))) return panels;
  return [...panels.slice(0, 2), { id: "llm", label: translate("shell.nav.llm") }, ...panels.slice(2)];
}
