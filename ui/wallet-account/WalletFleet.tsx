// Every derived wallet the runtime knows of, one card per index: address, venues and agents, balances,
// deposit QR codes, and what became of an index whose agent is gone.

import { useCallback, useState, type ReactNode } from "react";
import { restoreAgent } from "../agent-config";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { WalletStatus } from "../runtime-client/types";
import { formatUsd } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import type { RouteId } from "../kit/navigation";
import { usePolling } from "../kit/usePolling";
import { AddressRow, EmptyState, HelpTip, ListSkeleton, QrDialog, SectionHeading, StatusPill, ToneBadge } from "../kit/widgets";
import { buildFleetCards, canCreateHere, fetchFleet, isUnclaimed, type FleetBalance, type FleetCard } from "./fleetModel";

export const fleetPollMs = 10_000;

export type WalletFleetProps = {
  client: SidecarClient;
  addresses?: WalletStatus["wallets"];
  navigate?: ((route: RouteId) => void) | undefined;
};

export function WalletFleet({ client, addresses, navigate }: WalletFleetProps) {
  const t = useTranslate();
  const fetcher = useCallback(() => fetchFleet(client), [client]);
  const { data, error, refresh } = usePolling(fetcher, fleetPollMs, [client]);
  const [unclaimedOpen, setUnclaimedOpen] = useState(false);
  const cards = data ? buildFleetCards(data, addresses) : [];
  const claimed = cards.filter((c) => !isUnclaimed(c));
  const unclaimed = cards.filter(isUnclaimed);
  const cardFor = (card: FleetCard) => (
    <FleetWalletCard
      key={card.walletIndex}
      wallet={card}
      client={client}
      onRestored={refresh}
      navigate={navigate && data && canCreateHere(card, data.agents) ? navigate : undefined}
    />
  );

  return (
    <section>
      <SectionHeading hint={t("wallet.fleet.footerNote")}>{t("wallet.fleet.heading")}</SectionHeading>
      {error ? <p className="m-0 mb-2 text-[13px] text-danger">{error}</p> : null}
      {data?.polymarketError ? <p className="m-0 mb-2 text-[13px] text-warn">{t("wallet.fleet.pmUnavailable", { error: data.polymarketError })}</p> : null}
      {!data ? (
        error ? null : (
          <ListSkeleton rows={2} />
        )
      ) : cards.length === 0 ? (
        <EmptyState>
          <p className="m-0 font-semibold text-text">{t("wallet.fleet.empty")}</p>
          <p className="m-0 mt-1">{t("wallet.fleet.emptyAgentHint")}</p>
          {navigate ? (
            <button type="button" className="primary mt-3" onClick={() => navigate("agent-new")}>
              {t("components.sidebar.createFirstAgent")}
            </button>
          ) : null}
        </EmptyState>
      ) : (
        <div className="flex flex-col gap-2">
          {claimed.map(cardFor)}
          {unclaimed.length > 0 ? (
            <>
              <button
                type="button"
                aria-expanded={unclaimedOpen}
                className="w-full text-left"
                onClick={() => setUnclaimedOpen((open) => !open)}
              >
                {unclaimedOpen ? "▾" : "▸"} {t("wallet.fleet.unclaimedToggle", { count: unclaimed.length })}
              </button>
              {unclaimedOpen ? (
                <>
                  <p className="m-0 text-[12px] text-muted">{t("wallet.fleet.unclaimedNote")}</p>
                  {unclaimed.map(cardFor)}
                </>
              ) : null}
            </>
          ) : null}
          <div className="flex items-center justify-between gap-2 border-t border-line pt-2 text-[13px]">
            <span className="text-muted">{t("wallet.fleet.combinedLimitLabel")}</span>
            <span className="font-mono">{formatUsd(data.venueWallets.aggregateExposureCeilingUsd ?? 0)}</span>
          </div>
        </div>
      )}
    </section>
  );
}

export type FleetWalletCardProps = {
  wallet: FleetCard;
  client: SidecarClient;
  onRestored: () => Promise<void>;
  navigate?: ((route: RouteId) => void) | undefined;
};

export function FleetWalletCard({ wallet, client, onRestored, navigate }: FleetWalletCardProps) {
  const t = useTranslate();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const hasAgents = wallet.agentIds.length > 0;

  async function restore() {
    if (!wallet.owner) return;
    setBusy(true);
    setError(null);
    try {
      const warnings = await restoreAgent(client, wallet.owner);
      if (warnings.length > 0) setError(warnings.join("; "));
    } catch (reason) {
      setError(errorText(reason));
    }
    await onRestored();
    setBusy(false);
  }

  const venueNotes = wallet.venues.map((v) => t(v === "paper" ? "wallet.fleet.paperOnlyNote" : "wallet.fleet.liveVenueNote")).join(" ");

  return (
    <article className="flex flex-wrap gap-3 rounded-[12px] border border-line bg-surface px-4 py-3" data-wallet-index={wallet.walletIndex}>
      <div className="flex min-w-[240px] flex-1 flex-col gap-2">
        <div className="flex flex-wrap items-center gap-2 text-[13px]">
          <span className="font-mono font-bold text-text">w{wallet.walletIndex}</span>
          {hasAgents ? (
            <>
              {wallet.venues.map((v) => (
                <span key={v} className="text-[11px] uppercase tracking-[0.6px] text-muted">
                  {v}
                </span>
              ))}
              <HelpTip text={`${wallet.agentIds.join(", ")} — ${venueNotes}`} />
            </>
          ) : wallet.ownerHidden ? (
            <>
              <StatusPill kind="muted">{t("wallet.fleet.hiddenBadge")}</StatusPill>
              <span className="text-[12px] text-muted">{t("wallet.fleet.hiddenOwnedHint", { agentId: wallet.owner ?? "" })}</span>
              <button type="button" disabled={busy} onClick={() => void restore()}>
                {busy ? t("screens.agents.restoring") : t("screens.agents.restore")}
              </button>
            </>
          ) : (
            <>
              <StatusPill kind="warn">{t("wallet.fleet.orphanedBadge")}</StatusPill>
              <span className="text-[12px] text-muted">
                {wallet.movedOwner
                  ? t("wallet.fleet.orphanedMovedHint", { agentId: wallet.movedOwner.agentId, n: wallet.movedOwner.nowIndex })
                  : wallet.owner
                    ? t("wallet.fleet.orphanedOwnedHint", { agentId: wallet.owner })
                    : t("wallet.fleet.orphanedHint")}
              </span>
              {navigate ? (
                <button type="button" onClick={() => navigate(`agent-new:${wallet.walletIndex}` as RouteId)}>
                  {t("wallet.fleet.bindAgentButton")}
                </button>
              ) : null}
            </>
          )}
        </div>
        {error ? <p className="m-0 text-[12px] text-danger">{error}</p> : null}
        {wallet.address ? <AddressRow stacked label={t("wallet.fleet.addressLabel")} value={wallet.address} /> : null}
        {wallet.pm?.depositWallet ? <AddressRow stacked label={t("wallet.fleet.pmDepositLabel")} value={wallet.pm.depositWallet} /> : null}
        {wallet.venues.includes("polymarket") ? <PolymarketLine card={wallet} /> : null}
        {wallet.balances.map((b) => (
          <BalanceLine key={b.kind} balance={b} />
        ))}
      </div>
      <div className="flex items-start gap-1.5">
        <FleetQrButtons card={wallet} />
      </div>
    </article>
  );
}

function PolymarketLine({ card }: { card: FleetCard }) {
  const t = useTranslate();
  const pm = card.pm;
  const value = pm?.locked ? t("wallet.lockedStatus") : pm?.pusdBalance !== undefined ? `$${pm.pusdBalance}` : "—";
  return (
    <div className="flex flex-wrap items-center gap-2 text-[13px]">
      <span className="text-muted">{t("wallet.fleet.pusdBalanceLabel")}</span>
      <span className="font-mono">{value}</span>
      {pm?.locked ? (
        <ToneBadge tone="muted">{t("wallet.lockedStatus")}</ToneBadge>
      ) : pm?.credsPresent ? (
        <ToneBadge tone="ok">{t("wallet.fleet.credsPresentBadge")}</ToneBadge>
      ) : (
        <ToneBadge tone="muted">{t("wallet.fleet.noCredsBadge")}</ToneBadge>
      )}
    </div>
  );
}

function BalanceLine({ balance }: { balance: FleetBalance }) {
  const t = useTranslate();
  let value: ReactNode;
  if ("value" in balance) value = <span className="font-mono">{balance.value}</span>;
  else if ("noPaperAccountYet" in balance) value = <span className="text-warn">{t("wallet.fleet.noPaperAccountYet")}</span>;
  else if ("unreadableBalance" in balance) value = <span className="text-warn">{t("wallet.fleet.unreadableBalance", { decimal: balance.unreadableBalance })}</span>;
  else value = <span className="text-warn">{balance.error}</span>;
  return (
    <div className="flex flex-wrap items-center gap-2 text-[13px]">
      <span className="text-muted">{t(balance.kind === "paperCash" ? "wallet.fleet.paperCashLabel" : "wallet.fleet.usdtAvailableLabel")}</span>
      {value}
    </div>
  );
}

function Hint({ before, bold, after }: { before: string; bold: string; after: string }) {
  return (
    <>
      {before}
      <strong>{bold}</strong>
      {after}
    </>
  );
}

function FleetQrButtons({ card }: { card: FleetCard }) {
  const t = useTranslate();
  const buttons: ReactNode[] = [];
  if (card.venues.includes("polymarket") && card.pm?.depositWallet) {
    buttons.push(
      <FleetQrButton
        key="pm"
        venue="Polymarket"
        address={card.pm.depositWallet}
        hint={<Hint before={t("wallet.fleet.qrHintPolymarketBefore")} bold="Polygon" after={t("wallet.fleet.qrHintPolymarketAfter")} />}
      />,
    );
  }
  if (card.venues.includes("predictfun") && card.address) {
    buttons.push(
      <FleetQrButton
        key="pf"
        venue="predict.fun"
        address={card.address}
        hint={<Hint before={t("wallet.fleet.qrHintPredictFunBefore")} bold="BNB Chain" after={t("wallet.fleet.qrHintPredictFunAfter")} />}
      />,
    );
  }
  if (card.venues.length > 0 && card.venues.every((v) => v === "paper") && card.address) {
    buttons.push(<FleetQrButton key="paper" venue={t("wallet.fleet.qrVenuePaperOnly")} address={card.address} hint={t("wallet.fleet.qrHintPaperOnly")} />);
  }
  return <>{buttons}</>;
}

export function FleetQrButton({ venue, address, hint }: { venue: string; address: string; hint: ReactNode }) {
  const t = useTranslate();
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        title={t("wallet.fleet.qrClickTitle")}
        aria-label={t("wallet.fleet.qrShowAriaLabel", { address })}
        className="flex h-7 w-7 items-center justify-center p-0 text-[15px]"
        onClick={() => setOpen(true)}
      >
        ▦
      </button>
      {open ? (
        <QrDialog open onOpenChange={setOpen} title={venue} address={address} hint={hint} imageLabel={t("components2.addressQr.qrAriaLabel", { address })} />
      ) : null}
    </>
  );
}
