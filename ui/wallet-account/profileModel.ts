// The texts of the profile dialog: points rules, signed point amounts and the answer to an invite binding.

import type { CatalogKey } from "../locales/catalogKey";
import type { ReferralBindResult } from "../runtime-client/types";
import type { TranslateVars } from "../kit/i18n";
import type { TextTone } from "./toneClass";

export const pointsRuleKeys: Readonly<Record<string, CatalogKey>> = {
  billing_topup: "components.profileDialog.ruleBillingTopup",
  billing_first_topup: "components.profileDialog.ruleBillingFirstTopup",
  billing_usage: "components.profileDialog.ruleBillingUsage",
  referral_inviter: "components.profileDialog.ruleReferralInviter",
  referral_invitee: "components.profileDialog.ruleReferralInvitee",
  predictfun_volume: "components.profileDialog.rulePredictfunVolume",
  polymarket_volume: "components.profileDialog.rulePolymarketVolume",
  points_v1_backfill: "components.profileDialog.rulePointsV1Backfill",
};

export const referralRefusalKeys: Readonly<Record<string, { key: CatalogKey; tone: TextTone }>> = {
  already_bound: { key: "components.profileDialog.alreadyBound", tone: "muted" },
  not_found: { key: "components.profileDialog.codeNotFound", tone: "danger" },
  self_invite: { key: "components.profileDialog.selfInvite", tone: "danger" },
  invalid_code: { key: "components.profileDialog.invalidCode", tone: "danger" },
};

const pointsFormat = new Intl.NumberFormat("en-US", { maximumFractionDigits: 2 });

export function formatPoints(points: number): string {
  return pointsFormat.format(points);
}

/** A ledger entry's points: "+" in front of 0 and above. */
export function formatSignedPoints(points: number): string {
  return `${points >= 0 ? "+" : ""}${pointsFormat.format(points)}`;
}

/** The label of a ledger rule: its text, the key itself when unknown, "—" without one. */
export function ledgerRuleLabel(ruleKey: string | undefined, t: (key: CatalogKey) => string): string {
  if (ruleKey === undefined || ruleKey === "") return "—";
  const key = pointsRuleKeys[ruleKey];
  return key ? t(key) : ruleKey;
}

export type BindMessage = { key: CatalogKey; vars?: TranslateVars; tone: TextTone | "accent" };

/**
 * What a binding answer says. A refusal reason the table does not know still says that the code was
 * refused, and which reason the service gave, rather than showing nothing.
 */
export function bindMessage(result: ReferralBindResult): BindMessage {
  if (result.bound) return { key: "components.profileDialog.bound", tone: "accent" };
  const reason = String(result.reason ?? "");
  const known = referralRefusalKeys[reason];
  if (known) return known;
  return { key: "components.profileDialog.refusedReason", vars: { reason }, tone: "danger" };
}
