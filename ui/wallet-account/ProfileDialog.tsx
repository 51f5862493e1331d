// The profile the top bar's avatar opens: the identity, the credit balance, the points with their history
// and the leaderboard, and the invite codes.

import { useState } from "react";
import { endpointUrl } from "../runtime-client/endpoints";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { formatCredits, formatDateTime } from "../kit/format";
import { pluralGroup, useTranslate } from "../kit/i18n";
import { bareButton } from "../kit";
import type { RouteId } from "../kit/navigation";
import { IdenticonAvatar, openExternal } from "../kit/widgets";
import { PanelDialog } from "./PanelDialog";
import { LoadedValue, profileLabelClass, profileRowClass, useLoadOnOpen } from "./loadOnOpen";
import { formatPoints, formatSignedPoints, ledgerRuleLabel } from "./profileModel";
import { ReferralSection } from "./ReferralSection";

export type ProfileDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  client: SidecarClient;
  address?: string;
  creditUusd: number | null;
  onNavigate: (route: RouteId) => void;
};

const linkClass = `${bareButton} text-left text-[12.5px] text-accent hover:underline`;

export function ProfileDialog({ open, onOpenChange, client, address, creditUusd, onNavigate }: ProfileDialogProps) {
  const t = useTranslate();
  const [points] = useLoadOnOpen(open, () => client.pointsBalance());
  const [ledgerOpen, setLedgerOpen] = useState(false);
  const leaderboardUrl = endpointUrl("leaderboardUrl");

  return (
    <>
      <PanelDialog open={open} onOpenChange={onOpenChange} title={t("components.profileDialog.title")} width="max-w-[420px]">
        <div className="flex flex-col gap-3">
          {address ? (
            <div className="flex items-center gap-3">
              <span className="flex h-[44px] w-[44px] shrink-0 items-center justify-center rounded-full border border-line bg-surface-2">
                <IdenticonAvatar seed={address} size={24} />
              </span>
              <span className="min-w-0 break-all font-mono text-[12.5px] text-text">{address}</span>
            </div>
          ) : null}
          <button
            type="button"
            className={`${profileRowClass} rounded-md border border-line bg-surface px-3 py-2 text-left hover:bg-surface-2`}
            onClick={() => {
              onOpenChange(false);
              onNavigate("settings:account");
            }}
          >
            <span className={profileLabelClass}>{t("components.profileDialog.credit")}</span>
            <span className="flex-1 text-text">{creditUusd === null ? "—" : t("components.creditsAmount", { amount: formatCredits(creditUusd) })}</span>
            <span aria-hidden className="text-muted">
              ›
            </span>
          </button>
          <div className={`${profileRowClass} px-3`}>
            <span className={profileLabelClass}>{t("components.profileDialog.points")}</span>
            <LoadedValue loaded={points}>{(value) => <span className="font-mono text-text">{formatPoints(value.total)}</span>}</LoadedValue>
          </div>
          {points.state === "ok" && points.value.wallets > 1 ? (
            <p className="m-0 px-3 text-[12px] text-text-2">{t(pluralGroup("components.profileDialog")("walletsSummary", points.value.wallets), { n: points.value.wallets })}</p>
          ) : null}
          <div className="border-t border-line px-3 pt-3">
            <ReferralSection client={client} open={open} />
          </div>
          <div className="flex flex-wrap gap-x-4 gap-y-1 px-3">
            <a href={leaderboardUrl} target="_blank" rel="noopener noreferrer" className={linkClass} onClick={(event) => openExternal(leaderboardUrl, event)}>
              {t("components.profileDialog.leaderboardLink")}
            </a>
            <button type="button" className={linkClass} onClick={() => setLedgerOpen(true)}>
              {t("components.profileDialog.ledgerLink")}
            </button>
          </div>
        </div>
      </PanelDialog>
      <PointsLedgerDialog client={client} open={ledgerOpen} onOpenChange={setLedgerOpen} />
    </>
  );
}

export function PointsLedgerDialog({ client, open, onOpenChange }: { client: SidecarClient; open: boolean; onOpenChange: (open: boolean) => void }) {
  const t = useTranslate();
  const [ledger] = useLoadOnOpen(open, () => client.pointsLedger());
  return (
    <PanelDialog open={open} onOpenChange={onOpenChange} title={t("components.profileDialog.ledgerTitle")} width="max-w-[420px]">
      <div className="text-[13px]">
        {ledger.state === "loading" ? (
          <p className="m-0 text-muted">…</p>
        ) : ledger.state === "failed" ? (
          <p className="m-0 text-danger">{ledger.error}</p>
        ) : ledger.value.entries.length === 0 ? (
          <p className="m-0 text-muted">{t("components.profileDialog.ledgerEmpty")}</p>
        ) : (
          <>
            <ul className="m-0 list-none p-0">
              {ledger.value.entries.map((entry, index) => (
                <li key={entry.id ?? `entry-${index}`} className="flex items-baseline gap-3 border-b border-line py-1.5 last:border-b-0">
                  <span className="min-w-0 flex-1 text-text">{ledgerRuleLabel(entry.ruleKey, t)}</span>
                  {entry.at ? <span className="text-[12px] text-muted">{formatDateTime(entry.at)}</span> : null}
                  <span className={`w-[64px] text-right font-mono ${entry.points < 0 ? "text-danger" : "text-ok"}`}>{formatSignedPoints(entry.points)}</span>
                </li>
              ))}
            </ul>
            {ledger.value.truncated ? <p className="mb-0 mt-2 text-[12px] text-muted">{t("components.profileDialog.ledgerTruncated", { n: ledger.value.limit })}</p> : null}
          </>
        )}
      </div>
    </PanelDialog>
  );
}
