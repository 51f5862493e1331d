// Buys the billing token with the gas coin already on a wallet, in one trade whose proceeds land on the
// same address. Either amount field may drive the quote; quotes are debounced so typing does not flood
// the runtime, and an answer for text that has changed since is dropped.

import { useEffect, useRef, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { SwapQuote, SwapResult, TransferQuote } from "../runtime-client/types";
import { ConfirmDialog } from "../kit/dialogs";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import { explorerTxUrl, formatAtomic, formatAtomicTrimmed, maxSwapSpendWei, parseAtomic } from "./atomic";
import { Field, inputClass, Note, ReviewBox } from "./formBits";
import { TxFacts } from "./SendDialog";
import { TxHashLink } from "./TxHashLink";
import { gasName, swapWallets, tokenName, walletOptionLabel, type StatusWallets } from "./walletChoice";

export const swapQuoteDebounceMs = 400;

export type SwapDialogProps = {
  client: SidecarClient;
  open: boolean;
  onClose: () => void;
  onSwapped: () => void;
  wallets?: StatusWallets;
  payerAddress?: string;
};

type Driving = "spend" | "wanted";

export function SwapDialog({ client, open, onClose, onSwapped, wallets, payerAddress }: SwapDialogProps) {
  const t = useTranslate();
  const entries = swapWallets(wallets, payerAddress);
  const [walletIndex, setWalletIndex] = useState(0);
  const [spend, setSpend] = useState("");
  const [wanted, setWanted] = useState("");
  const [driving, setDriving] = useState<Driving>("spend");
  const [quote, setQuote] = useState<SwapQuote | null>(null);
  const [quoteError, setQuoteError] = useState<string | null>(null);
  const [quoting, setQuoting] = useState(false);
  const [balance, setBalance] = useState<TransferQuote | null>(null);
  const [passphrase, setPassphrase] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<SwapResult | null>(null);
  const balanceRequest = useRef(0);
  const quoteRequest = useRef(0);

  useEffect(() => {
    if (open) setWalletIndex(0);
  }, [open]);

  useEffect(() => {
    const mine = ++balanceRequest.current;
    setBalance(null);
    if (!open) return;
    client.transferQuote(walletIndex).then(
      (answer) => {
        if (balanceRequest.current === mine) setBalance(answer);
      },
      () => undefined,
    );
  }, [client, open, walletIndex]);

  const tokenDecimals = balance?.token?.decimals ?? 18;
  const chainId = balance?.chainId;
  const gas = gasName(t, chainId);
  const token = tokenName(t, chainId, "billingToken");
  const drivingText = driving === "spend" ? spend : wanted;

  useEffect(() => {
    const mine = ++quoteRequest.current;
    if (!open) return;
    const decimals = driving === "spend" ? 18 : tokenDecimals;
    const atomic = parseAtomic(drivingText, decimals);
    if (atomic === null || atomic === "0") {
      setQuote(null);
      setQuoteError(null);
      setQuoting(false);
      return;
    }
    setQuoting(true);
    const timer = setTimeout(() => {
      const request = driving === "spend" ? { wallet: walletIndex, amountInWei: atomic } : { wallet: walletIndex, amountOutAtomic: atomic };
      client.swapQuote(request).then(
        (answer) => {
          if (quoteRequest.current !== mine) return;
          setQuote(answer);
          setQuoteError(null);
          if (driving === "spend") setWanted(formatAtomicTrimmed(answer.amountOutAtomic, tokenDecimals));
          else setSpend(formatAtomicTrimmed(answer.amountInWei, 18));
          setQuoting(false);
        },
        (reason: unknown) => {
          if (quoteRequest.current !== mine) return;
          setQuote(null);
          setQuoteError(errorText(reason));
          setQuoting(false);
        },
      );
    }, swapQuoteDebounceMs);
    return () => clearTimeout(timer);
  }, [client, open, walletIndex, driving, drivingText, tokenDecimals]);

  function type(field: Driving, text: string) {
    setDriving(field);
    setQuote(null);
    if (field === "spend") setSpend(text);
    else setWanted(text);
    if (text.trim() === "") {
      if (field === "spend") setWanted("");
      else setSpend("");
    }
  }

  function close() {
    setSpend("");
    setWanted("");
    setDriving("spend");
    setQuote(null);
    setQuoteError(null);
    setPassphrase("");
    setError(null);
    setResult(null);
    onClose();
  }

  async function confirm() {
    if (result) return close();
    if (!quote || quoting || passphrase === "" || busy) return;
    setBusy(true);
    setError(null);
    try {
      const answer = await client.swap({ passphrase, wallet: walletIndex, amountInWei: quote.amountInWei, minAmountOutAtomic: quote.minAmountOutAtomic });
      setResult(answer);
      onSwapped();
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      setPassphrase("");
      setBusy(false);
    }
  }

  const spendInvalid = spend.trim() !== "" && parseAtomic(spend, 18) === null;
  const wantedInvalid = wanted.trim() !== "" && parseAtomic(wanted, tokenDecimals) === null;

  return (
    <ConfirmDialog
      open={open}
      title={t("wallet.swap.title", { gas, token })}
      confirmLabel={result ? t("common.close") : t("wallet.swap.confirmLabel")}
      confirmDisabled={result ? false : !(passphrase !== "" && quote !== null && !quoting)}
      busy={busy}
      {...(error ? { error } : {})}
      done={Boolean(result)}
      onConfirm={() => void confirm()}
      onCancel={close}
    >
      {result ? (
        <SwapResultView result={result} tokenDecimals={tokenDecimals} />
      ) : (
        <div className="flex flex-col gap-3">
          <Field label={t("wallet.send.fromWalletLabel")}>
            <select
              className={inputClass}
              value={walletIndex}
              onChange={(e) => {
                setWalletIndex(Number(e.target.value));
                setSpend("");
                setWanted("");
                setQuote(null);
              }}
            >
              {entries.map((entry) => (
                <option key={entry.walletIndex} value={entry.walletIndex}>
                  {walletOptionLabel(t, entry, entry.walletIndex === 0 ? t("wallet.addressLabel.payer") : undefined)}
                </option>
              ))}
            </select>
          </Field>
          <Field
            label={t("wallet.swap.amountInLabel", { gas })}
            aside={
              <button type="button" className="whitespace-nowrap" disabled={!balance} onClick={() => balance && type("spend", formatAtomicTrimmed(maxSwapSpendWei(balance).toString(), 18))}>
                {t("wallet.send.maxButton")}
              </button>
            }
          >
            <input className={`${inputClass} font-mono`} placeholder="0.0" value={spend} onChange={(e) => type("spend", e.target.value)} />
          </Field>
          {spendInvalid ? <Note tone="warn">{t("wallet.send.invalidAmount", { decimals: 18 })}</Note> : null}
          <Field label={t("wallet.swap.amountOutLabel", { token })}>
            <input className={`${inputClass} font-mono`} placeholder="0.0" value={wanted} onChange={(e) => type("wanted", e.target.value)} />
          </Field>
          {wantedInvalid ? <Note tone="warn">{t("wallet.send.invalidAmount", { decimals: tokenDecimals })}</Note> : null}
          <Note>
            {balance
              ? `${t("wallet.send.balancePrefix")} ${formatAtomic(balance.nativeWei, 18, 6)} ${gas} ${t("wallet.send.balanceOnChain", { chainId: balance.chainId })}${t("wallet.send.estGasSuffix", { amount: formatAtomic(balance.gasEstimateWei, 18, 8) })}`
              : t("wallet.send.balanceLoading")}
          </Note>
          {quoting ? <Note>{t("wallet.swap.quoting")}</Note> : null}
          {!quoting && quoteError ? <Note tone="warn">{t("wallet.swap.quoteUnavailable", { error: quoteError })}</Note> : null}
          {!quoting && quote ? (
            <ReviewBox>
              <strong className="text-text">{t("wallet.swap.reviewHeading")}</strong>
              <span>
                {t("wallet.swap.reviewReceiveLabel")}
                <span className="font-mono">{formatAtomicTrimmed(quote.amountOutAtomic, tokenDecimals)}</span> {token}
                {t("wallet.swap.reviewMinLabel")}
                <span className="font-mono">{formatAtomicTrimmed(quote.minAmountOutAtomic, tokenDecimals)}</span> {token}
                {t("wallet.swap.reviewPoolLabel", { fee: quote.feeTier / 10_000, bps: quote.slippageBps })}
              </span>
              <Note tone="warn">{t("wallet.swap.reviewWarning")}</Note>
            </ReviewBox>
          ) : null}
          <Field label={t("wallet.passphraseLabel")}>
            <input type="password" className={inputClass} value={passphrase} autoComplete="off" onChange={(e) => setPassphrase(e.target.value)} />
          </Field>
        </div>
      )}
    </ConfirmDialog>
  );
}

function SwapResultView({ result, tokenDecimals }: { result: SwapResult; tokenDecimals: number }) {
  const t = useTranslate();
  const token = tokenName(t, result.chainId, "billingToken");
  return (
    <div className="flex flex-col gap-2">
      {result.state === "sent" ? (
        <p className="m-0 text-ok">
          {t("wallet.swap.sentPrefix")}{" "}
          {result.amountOutAtomic !== undefined ? (
            <span className="font-mono">{formatAtomicTrimmed(result.amountOutAtomic, tokenDecimals)}</span>
          ) : (
            t("wallet.swaps.rowUnknownOut")
          )}{" "}
          {token} {t("wallet.swap.sentSuffix")}
        </p>
      ) : null}
      {result.state === "failed" ? (
        <>
          <p className="m-0 font-semibold text-danger">{t("wallet.swap.failedHeadline")}</p>
          {result.detail ? <Note tone="danger">{result.detail}</Note> : null}
        </>
      ) : null}
      {result.state === "unknown" ? (
        <>
          <p className="m-0 font-semibold text-warn">{t("wallet.swap.unknownHeadline")}</p>
          <Note tone="warn">{t("wallet.swap.unknownBody")}</Note>
        </>
      ) : null}
      <TxFacts
        label={t("wallet.swap.spentLabel")}
        value={
          <span className="font-mono text-[12px]">
            {formatAtomicTrimmed(result.amountInWei, 18)} {gasName(t, result.chainId)}
          </span>
        }
      />
      {result.txHash ? <TxFacts label={t("wallet.send.txHashLabel")} value={<TxHashLink url={explorerTxUrl(result.chainId, result.txHash)} txHash={result.txHash} />} /> : null}
    </div>
  );
}
