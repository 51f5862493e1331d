// What this machine has sent and swapped, newest first, read from the runtime's own logs. A failed read
// hides its section until a later read succeeds.

import { useEffect, useRef, useState, type ReactNode } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { SwapHistoryRow, TransferHistoryRow, TransferState } from "../runtime-client/types";
import { Dialog, DialogContent, DialogOverlay, DialogPortal, DialogTitle, dialogFrame } from "../kit/dialogs";
import { mergeClasses } from "../kit/cn";
import { formatDateTime } from "../kit/format";
import { useTranslate, type CatalogKey, type TranslateFn } from "../kit/i18n";
import { errorText } from "../kit";
import { ToneBadge, type Tone } from "../kit/widgets";
import { explorerTxUrl, formatAtomicTrimmed } from "./atomic";
import { TxHashLink } from "./TxHashLink";
import { gasName, tokenName } from "./walletChoice";

export const transferHistoryLimit = 20;
export const historyPreviewRows = 5;
export const swapHistoryLimit = 5;

export type KnownToken = { asset: string; decimals: number };
type SectionProps = { client: SidecarClient; reloadKey: number; token?: KnownToken | undefined };

/** The rows of one log: a newer fetch or closing the section drops an older answer. */
function useLog<T>(fetch: () => Promise<T[]>, deps: unknown[]): { rows: T[] | null; error: string | null } {
  const [state, setState] = useState<{ rows: T[] | null; error: string | null }>({ rows: null, error: null });
  const request = useRef(0);
  useEffect(() => {
    const mine = ++request.current;
    fetch().then(
      (rows) => {
        if (request.current === mine) setState({ rows, error: null });
      },
      (reason: unknown) => {
        if (request.current === mine) setState({ rows: null, error: errorText(reason) });
      },
    );
    return () => {
      request.current += 1;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
  return state;
}

function tokenDecimalsFor(asset: string | undefined, token: KnownToken | undefined): number | undefined {
  return asset !== undefined && token && asset === token.asset.toLowerCase() ? token.decimals : undefined;
}

/** The position is always part of the key: two rows may share a time and a hash (a resend, a re-record). */
function rowKey(row: { at: number; txHash?: string }, position: number): string {
  return `${row.at}-${row.txHash ?? ""}-${position}`;
}

const badges: Record<TransferState, { tone: Tone; text: CatalogKey; hint?: CatalogKey }> = {
  sent: { tone: "ok", text: "wallet.transfers.stateSent" },
  failed: { tone: "danger", text: "components2.receiptRow.stateFailed" },
  unknown: { tone: "warn", text: "wallet.transfers.stateUnconfirmed", hint: "wallet.transfers.hintUnconfirmed" },
  pending: { tone: "warn", text: "wallet.transfers.stateOutcomeUnrecorded", hint: "wallet.transfers.hintOutcomeUnrecorded" },
};

function StateBadge({ state, swap }: { state: string; swap?: boolean }) {
  const t = useTranslate();
  const badge = Object.prototype.hasOwnProperty.call(badges, state) ? badges[state as TransferState] : undefined;
  if (!badge) return null;
  const text = swap && state === "sent" ? t("wallet.swaps.stateSent") : t(badge.text);
  return (
    <ToneBadge tone={badge.tone} {...(badge.hint ? { hint: t(badge.hint) } : {})}>
      {text}
    </ToneBadge>
  );
}

function Amount({ atomic, decimals, unit, t }: { atomic: string; decimals: number | undefined; unit: string; t: TranslateFn }) {
  return (
    <span>
      <span className="font-mono">{decimals === undefined ? atomic : formatAtomicTrimmed(atomic, decimals)}</span>{" "}
      {decimals === undefined ? t("wallet.transfers.atomicUnitsLabel") : unit}
    </span>
  );
}

function TxAndDetail({ row }: { row: { chainId: number; txHash?: string; detail?: string } }) {
  return (
    <>
      {row.txHash ? <TxHashLink url={explorerTxUrl(row.chainId, row.txHash)} txHash={row.txHash} /> : null}
      {row.detail ? <p className="m-0 text-[12px] text-warn">{row.detail}</p> : null}
    </>
  );
}

export function TransferRow({ row, token }: { row: TransferHistoryRow; token?: KnownToken | undefined }) {
  const t = useTranslate();
  const native = row.kind === "native";
  const decimals = native ? 18 : tokenDecimalsFor(row.asset, token);
  const unit = native ? gasName(t, row.chainId) : tokenName(t, row.chainId, "tokens");
  return (
    <li className="flex flex-col gap-1 border-t border-line py-2 text-[13px] first:border-t-0">
      <div className="flex flex-wrap items-center gap-2">
        <Amount atomic={row.amountAtomic} decimals={decimals} unit={unit} t={t} />
        <StateBadge state={row.state} />
        <span className="ml-auto text-[12px] text-muted">{formatDateTime(row.at)}</span>
      </div>
      <div className="break-all font-mono text-[12px] text-text-2">
        {row.from} → {row.to}
      </div>
      <TxAndDetail row={row} />
    </li>
  );
}

export function SwapRow({ row, token }: { row: SwapHistoryRow; token?: KnownToken | undefined }) {
  const t = useTranslate();
  const decimals = tokenDecimalsFor(row.tokenOut, token);
  const unit = tokenName(t, row.chainId, "token");
  return (
    <li className="flex flex-col gap-1 border-t border-line py-2 text-[13px] first:border-t-0">
      <div className="flex flex-wrap items-center gap-2">
        <span>
          <span className="font-mono">{formatAtomicTrimmed(row.amountInWei, 18)}</span> {gasName(t, row.chainId)}
        </span>
        <span aria-hidden="true">→</span>
        {row.amountOutAtomic === undefined ? (
          <span>{t("wallet.swaps.rowUnknownOut")}</span>
        ) : (
          <Amount atomic={row.amountOutAtomic} decimals={decimals} unit={unit} t={t} />
        )}
        <StateBadge state={row.state} swap />
        <span className="ml-auto text-[12px] text-muted">{formatDateTime(row.at)}</span>
      </div>
      <div className="text-[12px] text-text-2">
        {t("wallet.swaps.rowMinLabel")} <Amount atomic={row.minAmountOutAtomic} decimals={decimals} unit={unit} t={t} />
      </div>
      <TxAndDetail row={row} />
    </li>
  );
}

function Section({ heading, children }: { heading: string; children: ReactNode }) {
  return (
    <section className="rounded-[12px] border border-line bg-surface px-4 py-3">
      <h2 className="m-0 mb-2 text-[14px] font-semibold text-text">{heading}</h2>
      {children}
    </section>
  );
}

function Body<T>({
  rows,
  token,
  loading,
  empty,
  children,
}: {
  rows: T[] | null;
  token: KnownToken | undefined;
  loading: string;
  empty: string;
  children: (rows: T[]) => ReactNode;
}) {
  const t = useTranslate();
  if (rows === null) return <p className="m-0 text-[13px] text-muted">{loading}</p>;
  if (rows.length === 0) return <p className="m-0 text-[13px] text-muted">{empty}</p>;
  return (
    <>
      {token ? null : <p className="m-0 mb-1 text-[12px] text-muted">{t("wallet.transfers.atomicNote")}</p>}
      {children(rows)}
    </>
  );
}

export function TransferHistory({ client, reloadKey, token }: SectionProps) {
  const t = useTranslate();
  const { rows, error } = useLog(() => client.transferHistory(transferHistoryLimit), [client, reloadKey]);
  const [dialogOpen, setDialogOpen] = useState(false);
  if (error !== null) return null;
  return (
    <Section heading={t("wallet.transfers.heading")}>
      <Body rows={rows} token={token} loading={t("wallet.transfers.loading")} empty={t("wallet.transfers.empty")}>
        {(all) => (
          <>
            <ul className="m-0 list-none p-0">
              {all.slice(0, historyPreviewRows).map((row, i) => (
                <TransferRow key={rowKey(row, i)} row={row} token={token} />
              ))}
            </ul>
            {all.length > historyPreviewRows ? (
              <button type="button" className="mt-1 border-0 bg-transparent p-0 text-[13px] text-accent shadow-none hover:underline" onClick={() => setDialogOpen(true)}>
                {t("wallet.transfers.seeAll", { n: all.length })}
              </button>
            ) : null}
            <TransferHistoryDialog open={dialogOpen} onOpenChange={setDialogOpen} rows={all} token={token} capped={all.length >= transferHistoryLimit} />
          </>
        )}
      </Body>
    </Section>
  );
}

export function TransferHistoryDialog({
  open,
  onOpenChange,
  rows,
  token,
  capped,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  rows: TransferHistoryRow[];
  token?: KnownToken | undefined;
  capped: boolean;
}) {
  const t = useTranslate();
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogPortal>
        <DialogOverlay className={dialogFrame.overlay} />
        <DialogContent aria-describedby={undefined} className={mergeClasses(dialogFrame.content, "max-w-[720px]")}>
          <div className={mergeClasses(dialogFrame.panel, "flex max-h-[calc(80vh_/_var(--ui-zoom,_1))] flex-col")}>
            <DialogTitle className="text-[16px] font-semibold text-text">{t("wallet.transfers.heading")}</DialogTitle>
            <p className="mb-2 mt-1 text-[13px] text-muted">{t("wallet.transfers.dialogSubtitle")}</p>
            <ul className="m-0 min-h-0 flex-1 list-none overflow-y-auto p-0">
              {rows.map((row, i) => (
                <TransferRow key={rowKey(row, i)} row={row} token={token} />
              ))}
            </ul>
            {capped ? (
              <p className="mb-0 mt-2 text-[12px] text-muted">
                {t("wallet.transfers.cappedBefore", { n: transferHistoryLimit })}
                <code className="font-mono">tavrelin wallet transfers --limit 200</code>
                {t("wallet.transfers.cappedAfter")}
              </p>
            ) : null}
            <div className="mt-3 flex justify-end">
              <button type="button" onClick={() => onOpenChange(false)}>
                {t("common.close")}
              </button>
            </div>
          </div>
        </DialogContent>
      </DialogPortal>
    </Dialog>
  );
}

export function SwapHistory({ client, reloadKey, token }: SectionProps) {
  const t = useTranslate();
  const { rows, error } = useLog(() => client.swapHistory(swapHistoryLimit), [client, reloadKey]);
  if (error !== null) return null;
  return (
    <Section heading={t("wallet.swaps.heading")}>
      <Body rows={rows} token={token} loading={t("wallet.swaps.loading")} empty={t("wallet.swaps.empty")}>
        {(all) => (
          <>
            <ul className="m-0 list-none p-0">
              {all.map((row, i) => (
                <SwapRow key={rowKey(row, i)} row={row} token={token} />
              ))}
            </ul>
            {all.length >= swapHistoryLimit ? <p className="mb-0 mt-1 text-[12px] text-muted">{t("wallet.swaps.cappedNote", { n: swapHistoryLimit })}</p> : null}
          </>
        )}
      </Body>
    </Section>
  );
}
