// The warnings an agent-list write can give, and their wording. The runtime sends plain texts or
// warning records; the screens add records of their own (an empty or duplicate id, a shared wallet).

import { translate, type TranslateFn } from "../kit/i18n";

export type ConfigWarningRecord =
  | { kind: "walletShared"; walletIndex: number }
  | { kind: "duplicateAgentId"; id: string }
  | { kind: "agentIdEmpty" };

/** A warning as shown under a form: a text as it came, or a record worded by `configWarningText`. */
export type ConfigWarning = string | ConfigWarningRecord | { message?: string; [field: string]: unknown };

function isRecordOfKind<K extends ConfigWarningRecord["kind"]>(
  warning: ConfigWarning,
  kind: K,
): warning is Extract<ConfigWarningRecord, { kind: K }> {
  return typeof warning === "object" && warning !== null && (warning as { kind?: unknown }).kind === kind;
}

export function configWarningText(warning: ConfigWarning, t: TranslateFn = translate): string {
  if (typeof warning === "string") return warning;
  if (isRecordOfKind(warning, "walletShared")) return t("screens.topics.walletSharedWarning", { n: warning.walletIndex });
  if (isRecordOfKind(warning, "duplicateAgentId")) return t("screens.topics.duplicateAgentId", { id: warning.id });
  if (isRecordOfKind(warning, "agentIdEmpty")) return t("agentConfig.newAgent.agentIdEmptyWarning");
  // A record of a kind this UI does not know: its message, else the record itself, so nothing is lost.
  const message = (warning as { message?: unknown }).message;
  return typeof message === "string" ? message : JSON.stringify(warning);
}
