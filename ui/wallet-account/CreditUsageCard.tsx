// The account screen's credit-usage section: the last 30 days' spend against what is left, the runs it
// paid for and how many more the balance covers, with every charge one click away.

import { useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { UsageReport } from "../runtime-client/types";
import { formatCredits } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { SectionHeading } from "../kit/widgets";
import { creditUsedPercent } from "./creditUsage";
import { CreditBar } from "./CreditBar";
import { SpendDetailDialog } from "./SpendDetailDialog";

export type CreditUsageCardProps = { usage: UsageReport; runs: number | null; balanceUusd: number; client: SidecarClient };

const dayMs = 86_400_000;
const perRunFormat = new Intl.NumberFormat("en-US", { maximumFractionDigits: 1 });

export function CreditUsageCard({ usage, runs, balanceUusd, client }: CreditUsageCardProps) {
  const t = useTranslate();
  const [detailOpen, setDetailOpen] = useState(false);
  const spent = usage.totals.costUusd;
  const days = Math.max(1, Math.round((usage.until - usage.since) / dayMs));
  const perRun = runs !== null && runs > 0 ? spent / runs : null;
  const covers = perRun !== null && perRun > 0 ? Math.floor(Math.max(balanceUusd, 0) / perRun) : null;
  return (
    <section data-section="credit-usage">
      <SectionHeading>{t("account.creditUsage.heading")}</SectionHeading>
      <div className="rounded-[12px] border border-line bg-surface px-4 py-3">
        <CreditBar percent={creditUsedPercent(spent, balanceUusd)} fillClass="bg-accent" className="h-2" />
        <p className="mt-2 text-[13px] text-text">
          {t("account.creditUsage.summary", { spent: formatCredits(spent), days, balance: formatCredits(balanceUusd) })}
        </p>
        {perRun !== null && covers !== null ? (
          <p className="mt-1 text-[12.5px] text-text-2">
            {t("account.creditUsage.detail", { runs: runs ?? 0, perRun: perRunFormat.format(perRun / 1000), covers })}
          </p>
        ) : null}
        <button type="button" className="mt-2 text-[12.5px] text-accent hover:underline" onClick={() => setDetailOpen(true)}>
          {t("account.creditUsage.seeCharges")}
        </button>
      </div>
      <SpendDetailDialog
        open={detailOpen}
        onOpenChange={setDetailOpen}
        client={client}
        since={usage.since}
        until={usage.until}
        windowTotalUusd={spent}
      />
    </section>
  );
}
