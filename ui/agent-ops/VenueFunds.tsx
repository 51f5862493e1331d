// What a live agent's wallet holds in resolved markets on its venue, and redeeming it: predict.fun and
// Polymarket each read and redeem their own way. A paper agent has no funds section.

import { useState, type ReactNode } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, PredictFunPositions, RedeemableSummary } from "../runtime-client/types";
import { ConfirmDialog } from "../kit/dialogs";
import { formatUsd, truncateText } from "../kit/format";
import { useLocale, useTranslate, keyGroup, pluralGroup } from "../kit/i18n";
import { errorText } from "../kit";
import { usePolling } from "../kit/usePolling";
import { EmptyState, SkeletonBar } from "../kit/widgets";

export const fundsPollMs = 10_000;
/** Words of the runtime's failure texts that mean the wallet is locked. */
export const predictFunLockedText = "locked";
export const polymarketLockedText = "wallet is locked — unlock first";

const k = keyGroup("agentRun.funds");
const plural = pluralGroup("agentRun.funds");

type FundsProps = { agent: AgentConfig; client: SidecarClient };

export function VenueFunds({ agent, client }: FundsProps) {
  if (agent.venue === "paper") return null;
  if (agent.venue === "predictfun") return <PredictFunFunds agent={agent} client={client} />;
  return <PolymarketFunds agent={agent} client={client} />;
}

function FundsCard({ loading, children }: { loading: boolean; children?: ReactNode }) {
  const t = useTranslate();
  return (
    <div className="grid gap-3 [grid-template-columns:repeat(auto-fit,minmax(260px,1fr))]">
      <section className="flex flex-col gap-2 rounded-[12px] border border-line bg-surface p-4">
        <h3 className="m-0 text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">{t(k("redeemableTitle"))}</h3>
        {loading ? (
          <div role="status" aria-busy="true" aria-label={t("components.loadingState.ariaLabel")}>
            <SkeletonBar className="w-[60%]" />
          </div>
        ) : (
          children
        )}
      </section>
    </div>
  );
}

type RedeemState = { open: boolean; busy: boolean; error: string | null; redeemed: number | null };
const idleRedeem: RedeemState = { open: false, busy: false, error: null, redeemed: null };

/** The redeem dialog's state and its run: a refusal keeps the dialog open with its text. */
function useRedeem(run: () => Promise<{ refusal: string } | { redeemed: number }>, refresh: () => Promise<void>) {
  const [state, setState] = useState<RedeemState>(idleRedeem);
  const confirm = async () => {
    setState((s) => ({ ...s, busy: true, error: null }));
    try {
      const outcome = await run();
      if ("refusal" in outcome) {
        setState((s) => ({ ...s, busy: false, error: outcome.refusal }));
        return;
      }
      setState({ open: false, busy: false, error: null, redeemed: outcome.redeemed });
      void refresh();
    } catch (reason) {
      setState((s) => ({ ...s, busy: false, error: errorText(reason) }));
    }
  };
  return {
    state,
    open: () => setState((s) => ({ ...s, open: true, error: null })),
    cancel: () => setState((s) => ({ ...s, open: false, error: null })),
    confirm,
  };
}

type PredictFunRound = { accountError: string | null; positions: PredictFunPositions | null; positionsError: string | null };

/** The account first, then the positions; each failure is kept apart and the round never fails. */
export async function readPredictFun(client: SidecarClient, agentId: string): Promise<PredictFunRound> {
  let accountError: string | null = null;
  try {
    await client.predictFunAccount({ agentId });
  } catch (reason) {
    accountError = errorText(reason);
  }
  try {
    return { accountError, positions: await client.predictFunPositions({ agentId }), positionsError: null };
  } catch (reason) {
    return { accountError, positions: null, positionsError: errorText(reason) };
  }
}

export function PredictFunFunds({ agent, client }: FundsProps) {
  const t = useTranslate();
  const locale = useLocale();
  const agentId = agent.agentId;
  const poll = usePolling(() => readPredictFun(client, agentId), fundsPollMs, [client, agentId]);
  const resolved = (poll.data?.positions?.positions ?? []).filter((p) => p.redeemable === true);
  const redeem = useRedeem(async () => {
    const { results } = await client.predictFunRedeem({ agentId });
    const failed = results.filter((r) => !r.ok);
    if (failed.length > 0) {
      return { refusal: failed.map((r) => `${truncateText(r.conditionId, 18)}: ${r.error || "failed"}`).join("; ") };
    }
    return { redeemed: results.length };
  }, poll.refresh);

  const data = poll.data;
  if (data?.accountError?.includes(predictFunLockedText)) return <EmptyState>{t(k("unlockToView"))}</EmptyState>;
  const shares = (n: number) => t("agentRun.shared.sharesSuffix", { n: n.toLocaleString(locale) });
  return (
    <FundsCard loading={data === null}>
      {data?.positionsError ? <p className="m-0 text-[13px] text-danger">{data.positionsError}</p> : null}
      {resolved.length === 0 ? (
        <EmptyState>{t(k("predictFunRedeemableEmpty"))}</EmptyState>
      ) : (
        <>
          <p className="m-0 text-[13px] text-text-2">
            {t(plural("predictFunRedeemableCount", resolved.length), { n: resolved.length, walletIndex: agent.walletIndex })}
          </p>
          <ul className="m-0 flex list-none flex-col gap-1 p-0 text-[13px]">
            {resolved.map((p) => (
              <li key={`${p.marketId}:${p.outcome}`} className="flex flex-wrap gap-2">
                <span className="font-mono" title={p.marketId}>
                  {truncateText(p.marketId, 26)}
                </span>
                <span>{p.outcome}</span>
                <span className="text-muted">{shares(p.sharesHeld)}</span>
              </li>
            ))}
          </ul>
          <button type="button" className="self-start" onClick={redeem.open}>
            {t(k("redeemAllButton"))}
          </button>
        </>
      )}
      {redeem.state.redeemed !== null ? (
        <p className="m-0 text-[13px] text-ok">{t(plural("predictFunRedeemedNote", redeem.state.redeemed), { n: redeem.state.redeemed })}</p>
      ) : null}
      <ConfirmDialog
        open={redeem.state.open}
        title={t(k("redeemResolvedTitle"))}
        confirmLabel={t(k("redeemButton"))}
        busy={redeem.state.busy}
        {...(redeem.state.error ? { error: redeem.state.error } : {})}
        onConfirm={() => void redeem.confirm()}
        onCancel={redeem.cancel}
      >
        <p>{t(k("predictFunRedeemBody"))}</p>
        <ul className="pl-5">
          {resolved.map((p) => (
            <li key={`${p.marketId}:${p.outcome}`}>
              <span className="font-mono">{truncateText(p.marketId, 32)}</span> {p.outcome} {shares(p.sharesHeld)}
            </li>
          ))}
        </ul>
      </ConfirmDialog>
    </FundsCard>
  );
}

/** The three reads together; any failure fails the round. Only the summary is shown. */
export async function readPolymarket(client: SidecarClient, agentId: string): Promise<RedeemableSummary> {
  const [, , summary] = await Promise.all([
    client.polymarketAccount({ agentId }),
    client.polymarketDepositInfo({ agentId }),
    client.polymarketRedeemableSummary(agentId),
  ]);
  return summary;
}

export function PolymarketFunds({ agent, client }: FundsProps) {
  const t = useTranslate();
  const agentId = agent.agentId;
  const poll = usePolling(() => readPolymarket(client, agentId), fundsPollMs, [client, agentId]);
  const redeem = useRedeem(async () => {
    const answer = await client.polymarketRedeem(agentId);
    if (!answer.ok) return { refusal: answer.error ?? "" };
    return { redeemed: Array.isArray(answer.redeemed) ? answer.redeemed.length : 0 };
  }, poll.refresh);

  if (poll.error?.includes(polymarketLockedText)) return <EmptyState>{t(k("unlockToView"))}</EmptyState>;
  const summary = poll.data;
  const total = formatUsd(summary?.totalUsd ?? 0);
  const entries = summary?.entries ?? [];
  return (
    <div className="flex flex-col gap-2">
      {poll.error ? <p className="m-0 text-[13px] text-danger">{poll.error}</p> : null}
      <FundsCard loading={summary === null && poll.error === null}>
        {summary === null ? null : entries.length === 0 ? (
          <EmptyState>{t(k("polymarketRedeemableEmpty"))}</EmptyState>
        ) : (
          <>
            <div className="font-mono text-[22px] font-semibold">~{total}</div>
            <p className="m-0 text-[13px] text-text-2">
              {t(plural("polymarketRedeemableCount", entries.length), { n: entries.length, walletIndex: agent.walletIndex })}
            </p>
            <ul className="m-0 flex list-none flex-col gap-1 p-0 text-[13px]">
              {entries.map((entry) => (
                <li key={`${entry.marketId}:${entry.outcome}`} className="flex flex-wrap gap-2">
                  <span className="font-mono" title={entry.marketId}>
                    {truncateText(entry.marketId, 26)}
                  </span>
                  <span>{entry.outcome}</span>
                  <span className="font-mono text-muted">~{formatUsd(entry.valueUsd)}</span>
                </li>
              ))}
            </ul>
            {summary.relayerKeyPresent ? (
              <button type="button" className="primary self-start" onClick={redeem.open}>
                {t(k("redeemAmountButton"), { amount: total })}
              </button>
            ) : (
              <p className="m-0 text-[12px] text-muted">{t(k("storeRelayerKeyNote"), { walletIndex: agent.walletIndex })}</p>
            )}
          </>
        )}
        {redeem.state.redeemed !== null ? (
          <p className="m-0 text-[13px] text-ok">{t(plural("polymarketRedeemedNote", redeem.state.redeemed), { n: redeem.state.redeemed })}</p>
        ) : null}
      </FundsCard>
      <ConfirmDialog
        open={redeem.state.open}
        title={t(k("redeemSettledTitle"))}
        confirmLabel={t(k("redeemAmountButton"), { amount: total })}
        busy={redeem.state.busy}
        {...(redeem.state.error ? { error: redeem.state.error } : {})}
        onConfirm={() => void redeem.confirm()}
        onCancel={redeem.cancel}
      >
        <p>{t(k("polymarketRedeemBody"))}</p>
        <ul className="pl-5">
          {entries.map((entry) => (
            <li key={`${entry.marketId}:${entry.outcome}`}>
              <span className="font-mono">{truncateText(entry.marketId, 32)}</span> {entry.outcome} ~{formatUsd(entry.valueUsd)}
            </li>
          ))}
        </ul>
        <p>
          {t(k("totalLabel"))}
          <span className="font-mono">{total}</span>
        </p>
      </ConfirmDialog>
    </div>
  );
}
