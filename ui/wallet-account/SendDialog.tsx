// Sends the gas coin or the billing token from one derived wallet to an address on the billing chain:
// the only control that moves funds off the machine, so it shows a review before Confirm and the
// runtime's own outcome after it.

import { useEffect, useRef, useState, type ReactNode } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { TransferQuote, TransferResult } from "../runtime-client/types";
import { ConfirmDialog } from "../kit/dialogs";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import { atomicBigInt, explorerTxUrl, formatAtomic, formatAtomicTrimmed, maxSendAtomic, nativeDustWei, parseAtomic } from "./atomic";
import { Field, inputClass, Note, ReviewBox } from "./formBits";
import { TxHashLink } from "./TxHashLink";
import { gasName, sendWallets, shortAddress, tokenName, walletOptionLabel, type StatusWallets } from "./walletChoice";

export type SendDialogProps = {
  client: SidecarClient;
  open: boolean;
  onClose: () => void;
  onTransferred: () => void;
  wallets?: StatusWallets;
};

const addressPattern = /^0x[0-9a-fA-F]{40}$/;

export function isValidAddress(text: string): boolean {
  return addressPattern.test(text.trim());
}

// A dust balance of the gas coin is not offered beside the token.
function nativeOfferedBy(quote: TransferQuote | null): boolean {
  return !quote || !quote.token || atomicBigInt(quote.nativeWei) >= nativeDustWei;
}

// The asset the dialog names and sends: the chosen one while the quote offers it, else the one it does
// offer, so the select, the review and the request never disagree after a change of wallet.
export function offeredAsset(chosen: string, quote: TransferQuote | null): string {
  const token = quote?.token;
  const nativeOffered = nativeOfferedBy(quote);
  if (chosen === "native" ? nativeOffered : token?.asset === chosen) return chosen;
  return nativeOffered || !token ? "native" : token.asset;
}

export function SendDialog({ client, open, onClose, onTransferred, wallets }: SendDialogProps) {
  const t = useTranslate();
  const entries = sendWallets(wallets);
  const defaultIndex = entries[0]?.walletIndex ?? 0;
  const [walletIndex, setWalletIndex] = useState(defaultIndex);
  const [to, setTo] = useState("");
  const [chosenAsset, setAsset] = useState("native");
  const [amount, setAmount] = useState("");
  const [passphrase, setPassphrase] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<TransferResult | null>(null);
  const [quote, setQuote] = useState<TransferQuote | null>(null);
  const [quoteError, setQuoteError] = useState<string | null>(null);
  const quoteRequest = useRef(0);

  // Each opening starts from the default wallet.
  useEffect(() => {
    if (open) setWalletIndex(defaultIndex);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);

  useEffect(() => {
    const mine = ++quoteRequest.current;
    setQuote(null);
    setQuoteError(null);
    if (!open) return;
    client.transferQuote(walletIndex).then(
      (answer) => {
        if (quoteRequest.current !== mine) return;
        setQuote(answer);
        setAsset((current) => offeredAsset(current, answer));
      },
      (reason: unknown) => {
        if (quoteRequest.current === mine) setQuoteError(errorText(reason));
      },
    );
  }, [client, open, walletIndex]);

  const token = quote?.token;
  const asset = offeredAsset(chosenAsset, quote);
  const isNative = asset === "native";
  const decimals = isNative ? 18 : (token?.decimals ?? 18);
  const nativeOffered = nativeOfferedBy(quote);
  const chainId = quote?.chainId;
  const assetName = isNative ? gasName(t, chainId) : tokenName(t, chainId, "token");
  const addressValid = isValidAddress(to);
  const parsed = amount.trim() === "" ? null : parseAtomic(amount, decimals);
  const amountOk = parsed !== null && parsed !== "0";
  const feeText = quote ? formatAtomic(quote.gasEstimateWei, 18, 8) : "";

  function close() {
    setTo("");
    setAsset("native");
    setAmount("");
    setPassphrase("");
    setError(null);
    setResult(null);
    onClose();
  }

  async function confirm() {
    if (result) return close();
    if (parsed === null || parsed === "0" || !addressValid || passphrase === "" || busy) return;
    setBusy(true);
    setError(null);
    try {
      const answer = await client.transfer({ passphrase, wallet: walletIndex, to: to.trim(), asset, amountAtomic: parsed });
      setResult(answer);
      onTransferred();
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      setPassphrase("");
      setBusy(false);
    }
  }

  function balanceLine() {
    if (quoteError) return t("wallet.send.balanceUnreadable", { error: quoteError });
    if (!quote) return t("wallet.send.balanceLoading");
    if (!isNative && (!token || token.asset !== asset)) return t("wallet.send.noBalanceKnown");
    const balance = isNative ? quote.nativeWei : (token?.balanceAtomic ?? "0");
    let line = `${t("wallet.send.balancePrefix")} ${formatAtomic(balance, decimals, 6)} ${assetName} ${t("wallet.send.balanceOnChain", { chainId: quote.chainId })}`;
    if (isNative) line += t("wallet.send.estGasSuffix", { amount: feeText });
    return line;
  }

  return (
    <ConfirmDialog
      open={open}
      title={t("wallet.actions.sendButton")}
      confirmLabel={result ? t("common.close") : t("wallet.send.confirmLabel")}
      confirmDisabled={result ? false : !(passphrase !== "" && addressValid && amountOk)}
      busy={busy}
      {...(error ? { error } : {})}
      done={Boolean(result)}
      onConfirm={() => void confirm()}
      onCancel={close}
    >
      {result ? (
        <SendResult result={result} tokenDecimals={token?.decimals ?? 18} />
      ) : (
        <div className="flex flex-col gap-3">
          <Field label={t("wallet.send.fromWalletLabel")}>
            <select
              className={inputClass}
              value={walletIndex}
              onChange={(e) => {
                setWalletIndex(Number(e.target.value));
                setAmount("");
              }}
            >
              {entries.map((entry) => (
                <option key={entry.walletIndex} value={entry.walletIndex}>
                  {walletOptionLabel(t, entry)}
                </option>
              ))}
            </select>
          </Field>
          <Field label={t("wallet.send.toAddressLabel")}>
            <input className={`${inputClass} font-mono`} placeholder="0x…" value={to} spellCheck={false} onChange={(e) => setTo(e.target.value)} />
          </Field>
          {to.trim() !== "" && !addressValid ? <Note tone="warn">{t("wallet.send.invalidAddress")}</Note> : null}
          <Field label={t("wallet.send.assetLabel")}>
            <select
              className={inputClass}
              value={asset}
              onChange={(e) => {
                setAsset(e.target.value);
                setAmount("");
              }}
            >
              {nativeOffered ? <option value="native">{gasName(t, chainId)}</option> : null}
              {token ? <option value={token.asset}>{tokenName(t, chainId, "billingToken")}</option> : null}
            </select>
          </Field>
          <Field
            label={t("wallet.send.amountLabel")}
            aside={
              <button
                type="button"
                className="whitespace-nowrap"
                disabled={!quote}
                onClick={() => quote && setAmount(formatAtomicTrimmed(maxSendAtomic(isNative ? "native" : "token", quote).toString(), decimals))}
              >
                {t("wallet.send.maxButton")}
              </button>
            }
          >
            <input className={`${inputClass} font-mono`} placeholder="0.0" value={amount} onChange={(e) => setAmount(e.target.value)} />
          </Field>
          {amount.trim() !== "" && parsed === null ? <Note tone="warn">{t("wallet.send.invalidAmount", { decimals })}</Note> : null}
          <Note>{balanceLine()}</Note>
          {addressValid && amountOk ? (
            <ReviewBox>
              <strong className="text-text">{t("wallet.send.reviewHeading")}</strong>
              <span>
                {t("wallet.send.reviewFromLabel")}
                {t("wallet.walletOptionLabel", { n: walletIndex })}
                {t("wallet.send.reviewNetworkLabel")}
                {quote ? t("wallet.send.reviewChainValue", { chainId: quote.chainId }) : t("wallet.send.reviewNetworkReading")}
              </span>
              <span>
                {t("wallet.send.reviewToLabel")}
                <span className="font-mono">{shortAddress(to.trim(), 10, 8)}</span>
              </span>
              <span>
                {t("wallet.send.reviewAmountLabel")}
                <span className="font-mono">{formatAtomicTrimmed(parsed, decimals)}</span> {assetName}
                {quote ? `${t("wallet.send.reviewFeeLabel")}${feeText} ${gasName(t, chainId)}` : null}
              </span>
              <Note tone="warn">{t("wallet.send.reviewWarning")}</Note>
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

function SendResult({ result, tokenDecimals }: { result: TransferResult; tokenDecimals: number }) {
  const t = useTranslate();
  const native = result.kind === "native";
  const amount = formatAtomicTrimmed(result.amountAtomic, native ? 18 : tokenDecimals);
  const name = native ? gasName(t, result.chainId) : tokenName(t, result.chainId, "tokens");
  return (
    <div className="flex flex-col gap-2">
      {result.state === "sent" ? (
        <p className="m-0 text-ok">
          {t("wallet.send.sentPrefix")} <span className="font-mono">{amount}</span> {name} {t("wallet.send.sentSuffix")}
        </p>
      ) : null}
      {result.state === "failed" ? (
        <>
          <p className="m-0 font-semibold text-danger">{t("wallet.send.failedHeadline")}</p>
          {result.detail ? <Note tone="danger">{result.detail}</Note> : null}
        </>
      ) : null}
      {result.state === "unknown" ? (
        <>
          <p className="m-0 font-semibold text-warn">{t("wallet.send.unknownHeadline")}</p>
          <Note tone="warn">{t("wallet.send.unknownBody")}</Note>
        </>
      ) : null}
      <TxFacts label={t("wallet.send.recipientLabel")} value={<span className="break-all font-mono text-[12px]">{result.to}</span>} />
      {result.txHash ? <TxFacts label={t("wallet.send.txHashLabel")} value={<TxHashLink url={explorerTxUrl(result.chainId, result.txHash)} txHash={result.txHash} />} /> : null}
    </div>
  );
}

export function TxFacts({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div className="flex flex-col gap-0.5 text-[13px]">
      <span className="text-muted">{label}</span>
      {value}
    </div>
  );
}
