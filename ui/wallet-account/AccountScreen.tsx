// The account panel of Settings: sign-in and identity, the rekey notice, code redemption, the credit
// balance and its usage, and the billing reserve. Every value is the runtime's; the screen keeps only the
// rekey dismissal in storage.

import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AccountStatus } from "../runtime-client/types";
import { formatCredits, formatDateTime, lowBalanceUusd } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import type { RouteId } from "../kit/navigation";
import { rekeyNoticeKey } from "../kit/state/rekeyNotice";
import { readStorage, storageKeys, writeStorage } from "../kit/storage";
import { SectionHeading, SectionSkeleton } from "../kit/widgets";
import { accountRefreshMs, billingTokenName, expiringCredit, parseReserve, payerTokenEmpty, refreshAccount, sessionExpiryWarned, type AccountSnapshot } from "./accountModel";
import { CreditUsageCard } from "./CreditUsageCard";
import { loadCreditUsage, type CreditUsage } from "./creditUsage";
import { AddCreditSection } from "./AddCreditSection";
import { accountButtonClass, inputClass } from "./formBits";
import { purchaseReloadKey } from "./purchaseModel";
import { PurchaseHistory } from "./PurchaseHistory";
import { usePurchases } from "./usePurchases";

export type AccountScreenProps = { client: SidecarClient; navigate: (route: RouteId) => void };

type ActionArea = "signin" | "redeem" | "buy" | "other";
type ActionOutcome = { kind: "signedIn" } | { kind: "redeemed"; amount: string } | null;
type ReserveError = null | { kind: "invalidNumber" } | { kind: "relayed"; message: string };

const boxClass = "rounded-[12px] border border-line bg-surface px-4 py-3";

function Section({ heading, hint, children, name }: { heading?: string; hint?: string; children: ReactNode; name: string }) {
  return (
    <section data-section={name}>
      {heading ? <SectionHeading {...(hint ? { hint } : {})}>{heading}</SectionHeading> : null}
      <div className={boxClass}>{children}</div>
    </section>
  );
}

export function AccountScreen({ client, navigate }: AccountScreenProps) {
  const t = useTranslate();
  const [snapshot, setSnapshot] = useState<AccountSnapshot | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [usage, setUsage] = useState<CreditUsage>({ usage: null, runs: null });
  const [busy, setBusy] = useState(false);
  const [area, setArea] = useState<ActionArea>("other");
  const [outcome, setOutcome] = useState<ActionOutcome>(null);
  const [actionError, setActionError] = useState<string | null>(null);
  const [dismissedRekey, setDismissedRekey] = useState<string | null>(() => readStorage(storageKeys.accountRekeyDismissed));
  const [rekeyError, setRekeyError] = useState<string | null>(null);
  const [code, setCode] = useState("");
  const [reserveText, setReserveText] = useState("");
  const [reserveSaving, setReserveSaving] = useState(false);
  const [reserveSaved, setReserveSaved] = useState(false);
  const [reserveError, setReserveError] = useState<ReserveError>(null);
  const live = useRef(true);

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const refresh = useCallback(async () => {
    const result = await refreshAccount(client);
    if (!live.current) return;
    if ("loadError" in result) {
      setLoadError(result.loadError);
      return;
    }
    setLoadError(null);
    setSnapshot(result.snapshot);
  }, [client]);

  const runAccountAction = async (work: () => Promise<ActionOutcome>, actionArea: ActionArea) => {
    setBusy(true);
    setOutcome(null);
    setActionError(null);
    setArea(actionArea);
    try {
      const result = await work();
      if (live.current) setOutcome(result);
    } catch (reason) {
      if (live.current) setActionError(errorText(reason));
    } finally {
      if (live.current) setBusy(false);
    }
  };

  const purchases = usePurchases({
    client,
    busy,
    walletUnlocked: snapshot?.walletUnlocked ?? null,
    runBuy: (work) => runAccountAction(work, "buy"),
    refresh,
  });

  // One refresh at mount, then every 10 s while no action runs and no purchase is unresolved: an action's
  // own refresh is the one that lands, and an unknown payment is not to be read as a fresh balance.
  const paused = busy || purchases.lastPurchase?.state === "unknown";
  useEffect(() => {
    void refresh();
  }, [refresh]);
  useEffect(() => {
    if (paused) return;
    const timer = setInterval(() => void refresh(), accountRefreshMs);
    return () => clearInterval(timer);
  }, [paused, refresh]);

  const status = snapshot?.status ?? null;
  const hasApiKey = status?.hasApiKey;
  useEffect(() => {
    if (hasApiKey === undefined) return;
    let current = true;
    void loadCreditUsage(client, hasApiKey).then((next) => current && setUsage(next));
    return () => {
      current = false;
    };
  }, [client, hasApiKey]);

  const reserveUsd = status?.reserveUsd;
  useEffect(() => {
    if (reserveUsd !== undefined) setReserveText(String(reserveUsd));
  }, [reserveUsd]);

  if (loadError !== null) return <p className="text-[13px] text-danger">{t("account.loadError", { error: loadError })}</p>;
  if (!snapshot || !status) return <SectionSkeleton sections={3} />;

  const { walletUnlocked, tradingAddress, balance, payerFunds } = snapshot;
  const locked = walletUnlocked === false;

  const signIn = () =>
    runAccountAction(async () => {
      await client.accountLogin();
      await refresh();
      return { kind: "signedIn" };
    }, "signin");

  const switchToWallet0 = async () => {
    setRekeyError(null);
    setBusy(true);
    try {
      await client.accountLogin({ asWallet0: true });
      await refresh();
    } catch (reason) {
      if (live.current) setRekeyError(errorText(reason));
    } finally {
      if (live.current) setBusy(false);
    }
  };

  const redeem = () =>
    runAccountAction(async () => {
      const result = await client.accountRedeem(code.trim());
      setCode("");
      await refresh();
      return { kind: "redeemed", amount: formatCredits(result.faceValueUusd) };
    }, "redeem");

  const replaceStatus = (next: AccountStatus) => setSnapshot((current) => (current ? { ...current, status: next } : current));

  const saveReserve = async () => {
    setReserveError(null);
    setReserveSaved(false);
    const parsed = parseReserve(reserveText);
    if (!parsed.ok) {
      setReserveError({ kind: "invalidNumber" });
      return;
    }
    setReserveSaving(true);
    try {
      const next = await client.setAccount({ reserveUsd: parsed.value });
      if (!live.current) return;
      replaceStatus(next);
      setReserveSaved(true);
    } catch (reason) {
      if (live.current) setReserveError({ kind: "relayed", message: errorText(reason) });
    } finally {
      if (live.current) setReserveSaving(false);
    }
  };

  const outcomeLines = (forArea: ActionArea) =>
    area === forArea ? (
      <>
        {outcome ? (
          <p className="mt-2 text-[12.5px] text-ok">
            {outcome.kind === "signedIn" ? t("account.identity.signedInNote") : t("account.redemption.success", { amount: outcome.amount })}
          </p>
        ) : null}
        {actionError ? <p className="mt-2 text-[12.5px] text-danger">{actionError}</p> : null}
      </>
    ) : null;

  const rekeyKey = rekeyNoticeKey(status.rekeyError, status.accountAddress, tradingAddress);
  const rekeyShown = status.rekeyError !== undefined && rekeyKey !== dismissedRekey;
  const expiring = balance ? expiringCredit(balance.lots) : null;
  const identity = (
    <IdentitySection
      status={status}
      walletUnlocked={walletUnlocked}
      busy={busy}
      signingIn={busy && area === "signin"}
      onSignIn={() => void signIn()}
      outcome={status.signedIn ? null : outcomeLines("signin")}
    />
  );

  return (
    <div data-screen="account" className="flex flex-col gap-5">
      {rekeyShown ? (
        <section data-section="rekey" className="rounded-[12px] border border-warn bg-warn-weak px-4 py-3 text-[13px] text-text">
          <p>
            {t("account.rekey.warning", { reason: status.rekeyError ?? "" })}
            {status.rekeyError === "address_taken" ? t("account.rekey.addressTakenSuffix") : null}
          </p>
          <div className="mt-2 flex flex-wrap gap-2">
            <button
              type="button"
              className={accountButtonClass}
              onClick={() => {
                setDismissedRekey(rekeyKey);
                writeStorage(storageKeys.accountRekeyDismissed, rekeyKey);
              }}
            >
              {t("account.rekey.dismiss")}
            </button>
            {status.rekeyError === "address_taken" ? (
              <button type="button" className={accountButtonClass} disabled={busy || locked} onClick={() => void switchToWallet0()}>
                {t("account.rekey.switchButton")}
              </button>
            ) : null}
          </div>
          {status.rekeyError === "address_taken" && rekeyError ? <p className="mt-2 text-[12.5px] text-danger">{rekeyError}</p> : null}
        </section>
      ) : null}

      {status.hasApiKey ? (
        <Section name="redemption" heading={t("account.redemption.heading")}>
          <form
            className="flex gap-2"
            onSubmit={(event) => {
              event.preventDefault();
              if (!busy && code.trim() !== "") void redeem();
            }}
          >
            <input
              className={`${inputClass} font-mono`}
              autoComplete="off"
              spellCheck={false}
              aria-label={t("account.redemption.ariaLabel")}
              value={code}
              onChange={(event) => setCode(event.target.value)}
            />
            <button type="submit" className={accountButtonClass} disabled={busy || code.trim() === ""}>
              {t("account.redemption.button")}
            </button>
          </form>
          {outcomeLines("redeem")}
        </Section>
      ) : null}

      {status.signedIn ? null : identity}

      {balance ? (
        <Section name="balance" heading={t("account.balance.heading")}>
          <div className="flex items-center justify-between gap-3">
            <span className={`font-display text-[22px] font-semibold ${balance.balanceUusd < 0 ? "text-danger" : "text-text"}`}>
              {t("components.creditsAmount", { amount: formatCredits(balance.balanceUusd) })}
            </span>
            {payerTokenEmpty(payerFunds) ? (
              <button type="button" className={accountButtonClass} onClick={() => navigate("settings:wallet")}>
                {t("account.topUpWallet")}
              </button>
            ) : null}
          </div>
          {balance.balanceUusd < 0 ? (
            <p className="mt-1 text-[12.5px] text-danger">{t("account.balance.overdrawn")}</p>
          ) : balance.balanceUusd < lowBalanceUusd ? (
            <p className="mt-1 text-[12.5px] text-warn">{t("account.balance.runningLow")}</p>
          ) : null}
          {expiring ? (
            <p className="mt-1 text-[12.5px] text-text-2">
              {t("account.balance.expiringBefore", { amount: formatCredits(expiring.amountUusd) })}
              {expiring.lots > 1
                ? t("account.balance.expiringMultiple", { date: expiring.date })
                : t("account.balance.expiringSingle", { date: expiring.date })}
              {t("account.balance.expiringAfter")}
            </p>
          ) : null}
        </Section>
      ) : null}

      {usage.usage && balance ? <CreditUsageCard usage={usage.usage} runs={usage.runs} balanceUusd={balance.balanceUusd} client={client} /> : null}

      <AddCreditSection
        client={client}
        navigate={navigate}
        status={status}
        pricing={snapshot.pricing}
        pricingError={snapshot.pricingError}
        billingChain={snapshot.billingChain}
        walletUnlocked={walletUnlocked}
        token={billingTokenName(snapshot.billingChain)}
        buyError={area === "buy" ? actionError : null}
        purchases={purchases}
        onStatus={replaceStatus}
      />

      <Section name="reserve" heading={t("account.reserve.heading")} hint={t("account.reserve.description")}>
        <form
          className="flex items-end gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            void saveReserve();
          }}
        >
          <label className="flex flex-1 flex-col gap-1 text-[12px] text-text-2">
            {t("account.reserve.label")}
            <input
              className={`${inputClass} font-mono`}
              inputMode="decimal"
              aria-label={t("account.reserve.ariaLabel")}
              value={reserveText}
              onChange={(event) => setReserveText(event.target.value)}
            />
          </label>
          <button type="submit" className={accountButtonClass} disabled={reserveSaving}>
            {reserveSaving ? t("common.saving") : t("common.save")}
          </button>
        </form>
        {reserveSaved ? <p className="mt-2 text-[12.5px] text-ok">{t("common.saved")}</p> : null}
        {reserveError ? (
          <p className="mt-2 text-[12.5px] text-danger">
            {reserveError.kind === "invalidNumber" ? t("account.reserve.invalidNumber") : reserveError.message}
          </p>
        ) : null}
        {status.reserveBreach ? <p className="mt-2 text-[12.5px] text-warn">{t("account.reserve.breachNote")}</p> : null}
      </Section>

      <PurchaseHistory client={client} reloadKey={purchaseReloadKey(purchases.lastPurchase)} pricing={snapshot.pricing} />

      {status.signedIn ? identity : null}
      {status.signedIn ? <div data-section="signin-outcome">{outcomeLines("signin")}</div> : null}
    </div>
  );
}

function IdentitySection({
  status,
  walletUnlocked,
  busy,
  signingIn,
  onSignIn,
  outcome,
}: {
  status: AccountStatus;
  walletUnlocked: boolean | null;
  busy: boolean;
  signingIn: boolean;
  onSignIn: () => void;
  outcome: ReactNode;
}) {
  const t = useTranslate();
  const locked = walletUnlocked === false;
  return (
    <Section name="identity" heading={t("account.identity.heading")}>
      {status.signedIn || status.hasApiKey ? (
        <>
          {status.signedIn ? null : <p className="text-[13px] text-warn">{t("account.identity.sessionExpired")}</p>}
          {sessionExpiryWarned(status, walletUnlocked) && status.sessionExpiresAt !== undefined ? (
            <p className="text-[12.5px] text-warn">{t("account.identity.expiryWarning", { date: formatDateTime(status.sessionExpiresAt) })}</p>
          ) : null}
          {status.accountAddress ? (
            <p className="mt-1 text-[12.5px] text-text-2">
              {t("account.identity.addressLabel")} <span className="break-all font-mono text-text">{status.accountAddress}</span>
            </p>
          ) : null}
        </>
      ) : (
        <p className="text-[13px] text-text">{t("account.identity.notSignedIn")}</p>
      )}
      {status.signedIn ? null : (
        <>
          <p className="mt-1 text-[12.5px] text-text-2">
            {status.hasApiKey ? t("account.identity.hasKeyNote") : t("account.identity.noKeyNote")}
            {locked ? t("account.identity.unlockFirstSuffix") : null}
          </p>
          {status.signInBlocked === "other-wallet" ? <p className="mt-1 text-[12.5px] text-warn">{t("account.identity.otherWalletNote")}</p> : null}
          <button type="button" className={`${accountButtonClass} mt-2`} disabled={busy || locked} onClick={onSignIn}>
            {signingIn ? t("account.identity.signingIn") : t("account.identity.signInButton")}
          </button>
          {outcome}
        </>
      )}
    </Section>
  );
}
