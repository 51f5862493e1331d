// Every metered charge of the card's window, read afresh on each opening.

import { useEffect, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { UsageReport } from "../runtime-client/types";
import { formatCompact, formatCredits, formatShortDate, formatTime } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import { spendDetailLimit } from "./creditUsage";
import { PanelDialog } from "./PanelDialog";

export type SpendDetailDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  client: SidecarClient;
  since: number;
  until: number;
  windowTotalUusd: number;
};

type SpendEvent = NonNullable<UsageReport["events"]>[number];
type Loaded = { rows: SpendEvent[]; truncated: boolean } | { error: string } | null;

export function SpendDetailDialog({ open, onOpenChange, client, since, until, windowTotalUusd }: SpendDetailDialogProps) {
  const t = useTranslate();
  const [loaded, setLoaded] = useState<Loaded>(null);

  useEffect(() => {
    if (!open) return;
    let live = true;
    setLoaded(null);
    client.accountUsage({ since, until, limit: spendDetailLimit }).then(
      (report) => live && setLoaded({ rows: report.events ?? [], truncated: report.truncated === true }),
      (reason: unknown) => live && setLoaded({ error: errorText(reason) }),
    );
    // A dialog closed (or reopened) before the answer drops it.
    return () => {
      live = false;
    };
  }, [open, client, since, until]);

  return (
    <PanelDialog
      open={open}
      onOpenChange={onOpenChange}
      title={t("account.spendDetail.title")}
      subtitle={t("account.spendDetail.subtitle", {
        since: formatShortDate(since),
        until: formatShortDate(until),
        total: formatCredits(windowTotalUusd),
      })}
      width="max-w-[720px]"
    >
      <SpendRows loaded={loaded} />
    </PanelDialog>
  );
}

function SpendRows({ loaded }: { loaded: Loaded }) {
  const t = useTranslate();
  if (loaded === null) return <p className="text-[12.5px] text-muted">{t("account.spendDetail.loading")}</p>;
  if ("error" in loaded) return <p className="text-[12.5px] text-danger">{t("account.spendDetail.loadError", { error: loaded.error })}</p>;
  if (loaded.rows.length === 0) return <p className="text-[12.5px] text-muted">{t("account.spendDetail.empty")}</p>;
  const cell = "px-2 py-1.5";
  return (
    <>
      <table className="w-full text-[12.5px]">
        <thead className="sticky top-0 bg-surface text-left text-[11px] uppercase tracking-wide text-muted">
          <tr>
            <th className={cell}>{t("account.spendDetail.colWhen")}</th>
            <th className={cell}>{t("account.spendDetail.colKind")}</th>
            <th className={`${cell} text-right`}>{t("account.spendDetail.colTokens")}</th>
            <th className={`${cell} text-right`}>{t("account.spendDetail.colCredits")}</th>
          </tr>
        </thead>
        <tbody>
          {loaded.rows.map((row) => (
            <tr key={row.id} className="border-t border-line text-text">
              <td className={`${cell} whitespace-nowrap text-text-2`}>
                {formatShortDate(row.occurredAt)} {formatTime(row.occurredAt)}
              </td>
              <td className={cell}>{row.source}</td>
              <td className={`${cell} text-right font-mono`}>
                {formatCompact(row.inputTokens)} / {formatCompact(row.outputTokens)}
              </td>
              <td className={`${cell} text-right font-mono`}>{formatCredits(row.costUusd)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      {loaded.truncated ? <p className="mt-2 text-[12px] text-muted">{t("account.spendDetail.truncated", { n: spendDetailLimit })}</p> : null}
    </>
  );
}
