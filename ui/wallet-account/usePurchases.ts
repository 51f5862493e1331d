// The purchase half of the account screen's state: the Buy press and its guards, the purchase itself,
// and the reconciliation of a purchase whose outcome is unknown.

import { useEffect, useRef, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { Purchase, Sku } from "../runtime-client/types";
import { errorText } from "../kit";
import { isTransportLoss, lostPurchaseRow, purchasePollLimitMs, purchasePollMs, type PurchaseHint } from "./purchaseModel";

export type PurchaseConfirmation = { sku: string; label: string; priceUsdcCents: number };

export type PurchaseInputs = {
  client: SidecarClient;
  busy: boolean;
  walletUnlocked: boolean | null;
  /** Runs the purchase as the screen's account action of area "buy". */
  runBuy: (work: () => Promise<null>) => Promise<void>;
  refresh: () => Promise<void>;
};

export type Purchases = {
  lastPurchase: Purchase | null;
  reconciling: boolean;
  buyingSku: string | null;
  /** The hint of the last refused press, only while its cause lasts. */
  hint: PurchaseHint | null;
  confirmation: PurchaseConfirmation | null;
  lockedPrompt: boolean;
  requestPurchase: (sku: Sku) => void;
  confirm: () => void;
  cancelConfirmation: () => void;
  closeLockedPrompt: () => void;
};

/** A purchase whose answer was lost on the way: it may be paid, so it stands as unknown until found. */
function lostPurchase(sku: string, pressedAtMs: number): Purchase {
  return { intentId: "", sku, state: "unknown", at: pressedAtMs };
}

export function usePurchases({ client, busy, walletUnlocked, runBuy, refresh }: PurchaseInputs): Purchases {
  const [lastPurchase, setLastPurchase] = useState<Purchase | null>(null);
  const [reconciling, setReconciling] = useState(false);
  const [buyingSku, setBuyingSku] = useState<string | null>(null);
  const [hint, setHint] = useState<PurchaseHint | null>(null);
  const [confirmation, setConfirmation] = useState<PurchaseConfirmation | null>(null);
  const [lockedPrompt, setLockedPrompt] = useState(false);
  const lastRef = useRef(lastPurchase);
  lastRef.current = lastPurchase;
  const refreshRef = useRef(refresh);
  refreshRef.current = refresh;

  const unknown = lastPurchase?.state === "unknown";

  const requestPurchase = (sku: Sku) => {
    if (buyingSku !== null) {
      setHint(buyingSku === sku.sku ? "samePurchase" : "otherBuying");
      return;
    }
    if (reconciling || unknown) {
      setHint("unresolved");
      return;
    }
    if (busy) {
      setHint("busy");
      return;
    }
    setHint(null);
    if (walletUnlocked === false) {
      setLockedPrompt(true);
      return;
    }
    setConfirmation({ sku: sku.sku, label: sku.label, priceUsdcCents: sku.priceUsdcCents });
  };

  const buyCredit = (sku: string) =>
    runBuy(async () => {
      setBuyingSku(sku);
      const pressedAtMs = Date.now();
      try {
        const purchase = await client.accountPurchase(sku);
        setLastPurchase(purchase);
        if (purchase.state === "settled") await refresh();
      } catch (reason) {
        if (!isTransportLoss(errorText(reason))) throw reason;
        setLastPurchase(lostPurchase(sku, pressedAtMs));
      } finally {
        setBuyingSku(null);
      }
      return null;
    });

  // One poll per unknown purchase: by its receipt, or, for a lost one, by looking for its row.
  const reconcileKey = unknown && lastPurchase ? lastPurchase.intentId || `lost:${String(lastPurchase.at)}` : null;
  useEffect(() => {
    const start = lastRef.current;
    if (reconcileKey === null || !start) return;
    const deadline = Date.now() + purchasePollLimitMs;
    let live = true;
    let checking = false;
    setReconciling(true);
    const stop = () => {
      live = false;
      clearInterval(timer);
      setReconciling(false);
    };
    const check = async (): Promise<boolean> => {
      if (start.intentId === "") {
        const row = lostPurchaseRow(await client.accountPurchases(), start.sku, Number(start.at));
        if (!row || !live) return false;
        setLastPurchase(row);
        if (row.state === "settled") void refreshRef.current();
        // A row still unknown is polled on by its own receipt.
        return true;
      }
      const answer = await client.accountPurchaseStatus(start.intentId);
      if (answer.state === "unknown" || !live) return false;
      setLastPurchase((current) => {
        if (!current || current.intentId !== start.intentId) return current;
        const { code: _code, detail: _detail, ...kept } = current;
        return {
          ...kept,
          state: answer.state as Purchase["state"],
          creditUusd: answer.creditUusd,
          ...(answer.txHash ? { txHash: answer.txHash } : {}),
        };
      });
      if (answer.state === "settled") void refreshRef.current();
      return true;
    };
    const timer = setInterval(() => {
      if (checking) return;
      checking = true;
      void check()
        .catch(() => false)
        .then((resolved) => {
          checking = false;
          if (!live) return;
          if (resolved || Date.now() >= deadline) stop();
        });
    }, purchasePollMs);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [reconcileKey, client]);

  const hintLasts =
    hint === "samePurchase" || hint === "otherBuying"
      ? buyingSku !== null
      : hint === "unresolved"
        ? reconciling || unknown
        : hint === "busy"
          ? busy
          : false;

  return {
    lastPurchase,
    reconciling,
    buyingSku,
    hint: hintLasts ? hint : null,
    confirmation,
    lockedPrompt,
    requestPurchase,
    confirm: () => {
      const chosen = confirmation;
      setConfirmation(null);
      if (chosen) void buyCredit(chosen.sku);
    },
    cancelConfirmation: () => setConfirmation(null),
    closeLockedPrompt: () => setLockedPrompt(false),
  };
}
