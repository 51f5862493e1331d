// The wallet panel of Settings: create, import and unlock the local wallet, then its payer address,
// sends and swaps, the fleet, the histories, the backup card and the maintenance dialogs. The runtime
// does all key work; this screen collects input and shows answers.

import { useCallback, useEffect, useRef, useState } from "react";
import { activateAgentRuntime, rememberUnlockPassphrase } from "../runtime-client/activation";
import { billingChainAssets } from "../runtime-client/endpoints";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { PayerFunds, WalletChallenge, WalletStatus } from "../runtime-client/types";
import { unlockStepFor } from "../agent-config";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import type { RouteId } from "../kit/navigation";
import { AddressQr, AddressRow, HelpTip, SectionSkeleton, StatusPill } from "../kit/widgets";
import { atomicBigInt, formatAtomic, nativeDustWei } from "./atomic";
import { CopyPhraseButton, PhraseGrid } from "./CopyPhraseButton";
import { Field, inputClass, Note, WarningBox } from "./formBits";
import { hasAgentsForSeed } from "./hasAgentsForSeed";
import { SwapHistory, TransferHistory } from "./histories";
import { ChangePassphraseDialog, DeleteWalletDialog, ExportPhraseDialog, minPassphraseLength, ReplaceWalletDialog } from "./maintenanceDialogs";
import { SendDialog } from "./SendDialog";
import { SwapDialog } from "./SwapDialog";
import { WalletFleet } from "./WalletFleet";
import { useBackupCardReveal } from "./backupCardReveal";

export type WalletScreenProps = {
  client: SidecarClient;
  navigate?: (route: RouteId) => void;
  onWalletDeleted?: () => void;
  /** After an import or a replace: true when the wallet has agents to resume. */
  onWalletImported?: (hasAgentsToResume: boolean) => void;
};

type View = "loading" | "none" | "importing" | "creating" | "locked" | "unlocked";
type Maintenance = "export" | "delete" | "passphrase" | "replace" | null;

const cardClass = "rounded-[12px] border border-line bg-surface px-4 py-3";

function viewOf(status: WalletStatus): View {
  if (!status.hasWallet) return "none";
  return status.unlocked ? "unlocked" : "locked";
}

/** The quiz answers as the runtime takes them: only typed positions, keyed by their decimal text. */
export function answersObject(answers: Map<number, string>): Record<string, string> {
  return Object.fromEntries([...answers].map(([pos, word]) => [String(pos), word]));
}

export function WalletScreen({ client, navigate, onWalletDeleted, onWalletImported }: WalletScreenProps) {
  const t = useTranslate();
  const [view, setView] = useState<View>("loading");
  const [status, setStatus] = useState<WalletStatus | null>(null);
  const [challenge, setChallenge] = useState<WalletChallenge | null>(null);
  const [answers, setAnswers] = useState<Map<number, string>>(new Map());
  const [phrase, setPhrase] = useState("");
  const [passphrase, setPassphrase] = useState("");
  const [importBusy, setImportBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [payer, setPayer] = useState<PayerFunds | null>(null);
  const [payerError, setPayerError] = useState<string | null>(null);
  const [maintenance, setMaintenance] = useState<Maintenance>(null);
  const [sendOpen, setSendOpen] = useState(false);
  const [swapOpen, setSwapOpen] = useState(false);
  const [transferReload, setTransferReload] = useState(0);
  const [swapReload, setSwapReload] = useState(0);
  const mounted = useRef(true);
  const backupCard = useRef<HTMLDivElement>(null);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const readStatus = useCallback(async () => {
    try {
      const answer = await client.walletStatus();
      if (!mounted.current) return;
      setStatus(answer);
      setView(viewOf(answer));
    } catch (reason) {
      if (mounted.current) setError(errorText(reason));
    }
  }, [client]);

  useEffect(() => {
    void readStatus();
  }, [readStatus]);

  const tradingAddress = status?.tradingAddress;
  const payerFor = useRef<string | undefined>(undefined);
  const readPayer = useCallback(
    async (checkStale: boolean) => {
      const wanted = payerFor.current;
      try {
        const funds = await client.accountPayerFunds();
        if (!mounted.current || (checkStale && payerFor.current !== wanted)) return;
        setPayer(funds);
        setPayerError(null);
      } catch (reason) {
        if (!mounted.current || (checkStale && payerFor.current !== wanted)) return;
        setPayer(null);
        setPayerError(errorText(reason));
      }
    },
    [client],
  );

  useEffect(() => {
    payerFor.current = tradingAddress;
    if (!tradingAddress) {
      setPayer(null);
      setPayerError(null);
      return;
    }
    void readPayer(true);
  }, [tradingAddress, readPayer]);

  async function action(run: () => Promise<void>) {
    setError(null);
    try {
      await run();
    } catch (reason) {
      if (mounted.current) setError(errorText(reason));
    }
  }

  async function activate() {
    const warnings = await activateAgentRuntime(unlockStepFor(client));
    if (warnings.length > 0) setError(warnings.join("\n"));
  }

  const create = () =>
    action(async () => {
      const answer = await client.beginCreateWallet();
      setChallenge(answer);
      setAnswers(new Map());
      setView("creating");
    });

  const confirmCreate = () =>
    action(async () => {
      if (!challenge) return;
      await client.completeWallet(answersObject(answers), passphrase);
      rememberUnlockPassphrase(passphrase);
      setChallenge(null);
      setPassphrase("");
      await activate();
      await readStatus();
    });

  async function submitImport() {
    setImportBusy(true);
    await action(async () => {
      await client.importWalletDirect(phrase.trim(), passphrase);
      rememberUnlockPassphrase(passphrase);
      setPhrase("");
      setPassphrase("");
      await activate();
      await readStatus();
      const resume = await hasAgentsForSeed(client);
      onWalletImported?.(resume);
    });
    setImportBusy(false);
  }

  const unlock = () =>
    action(async () => {
      await client.unlockWallet(passphrase, null);
      rememberUnlockPassphrase(passphrase);
      setPassphrase("");
      await readStatus();
    });

  const afterTransfer = () => {
    void readPayer(false);
    setTransferReload((n) => n + 1);
  };
  const afterSwap = () => {
    void readPayer(false);
    setSwapReload((n) => n + 1);
  };

  const importReady = !importBusy && phrase.trim() !== "" && Array.from(passphrase).length >= minPassphraseLength;
  const token = payer?.token ? { asset: payer.token.address, decimals: payer.token.decimals } : undefined;
  useBackupCardReveal(backupCard, (view === "locked" || view === "unlocked") && status !== null);

  return (
    <div className="mx-auto flex w-full max-w-[760px] flex-col gap-4">
      <h1 className="m-0 font-display text-[20px] font-semibold text-text">{t("shell.nav.wallet")}</h1>
      {error ? (
        <p role="alert" className="m-0 whitespace-pre-line text-[13px] text-danger">
          {error}
        </p>
      ) : null}

      {view === "loading" ? <SectionSkeleton sections={2} /> : null}

      {view === "none" ? (
        <div className={`${cardClass} max-w-[560px]`}>
          <h2 className="m-0 text-[15px] font-semibold text-text">{t("wallet.none.heading")}</h2>
          <p className="mb-3 mt-1 text-[13px] text-text-2">{t("wallet.none.body")}</p>
          <div className="flex gap-2">
            <button type="button" className="primary" onClick={() => void create()}>
              {t("wallet.none.createButton")}
            </button>
            <button type="button" onClick={() => setView("importing")}>
              {t("wallet.none.importButton")}
            </button>
          </div>
        </div>
      ) : null}

      {view === "importing" ? (
        <div className={`${cardClass} flex flex-col gap-3`}>
          <WarningBox>{t("wallet.import.warning")}</WarningBox>
          <Field label={t("wallet.import.phraseLabel")}>
            <textarea rows={3} className={`${inputClass} font-mono`} value={phrase} autoComplete="off" spellCheck={false} onChange={(e) => setPhrase(e.target.value)} />
          </Field>
          <Field label={t("wallet.passphraseMinLabel")}>
            <input type="password" className={inputClass} value={passphrase} autoComplete="new-password" onChange={(e) => setPassphrase(e.target.value)} />
          </Field>
          <div className="flex gap-2">
            <button type="button" className="primary" disabled={!importReady} onClick={() => void submitImport()}>
              {t("wallet.import.submitButton")}
            </button>
            <button
              type="button"
              disabled={importBusy}
              onClick={() => {
                setPhrase("");
                setPassphrase("");
                setView("none");
              }}
            >
              {t("common.cancel")}
            </button>
          </div>
          {importBusy ? <Note>{t("wallet.import.restarting")}</Note> : null}
        </div>
      ) : null}

      {view === "creating" && challenge ? (
        <div className={`${cardClass} flex flex-col gap-3`}>
          <WarningBox>{t("wallet.create.warning")}</WarningBox>
          <PhraseGrid phrase={challenge.mnemonic} columns={4} />
          <CopyPhraseButton phrase={challenge.mnemonic} />
          <p className="m-0 text-[13px] text-text">{t("wallet.create.confirmPositions")}</p>
          <div className="grid grid-cols-3 gap-2">
            {challenge.challenge.positions.map((pos) => (
              <Field key={pos} label={t("wallet.create.wordLabel", { pos })}>
                <input
                  className={`${inputClass} font-mono`}
                  autoComplete="off"
                  spellCheck={false}
                  value={answers.get(pos) ?? ""}
                  onChange={(e) => {
                    const word = e.target.value;
                    setAnswers((prev) => new Map(prev).set(pos, word));
                  }}
                />
              </Field>
            ))}
          </div>
          <Field label={t("wallet.passphraseMinLabel")}>
            <input type="password" className={inputClass} value={passphrase} autoComplete="new-password" onChange={(e) => setPassphrase(e.target.value)} />
          </Field>
          <div>
            <button type="button" className="primary" onClick={() => void confirmCreate()}>
              {t("wallet.create.submitButton")}
            </button>
          </div>
        </div>
      ) : null}

      {view === "locked" ? (
        <div className={`${cardClass} flex flex-col gap-3`}>
          <div className="flex items-center gap-2">
            <h2 className="m-0 text-[15px] font-semibold text-text">{t("wallet.status.heading")}</h2>
            <StatusPill kind="muted">{t("wallet.lockedStatus")}</StatusPill>
          </div>
          <AddressRow label={t("wallet.addressLabel.trading")} value={status?.tradingAddress ?? "—"} />
          {status?.warning ? <Note tone="warn">{status.warning}</Note> : null}
          <form
            className="flex flex-col gap-2"
            onSubmit={(e) => {
              e.preventDefault();
              void unlock();
            }}
          >
            <Field label={t("wallet.unlockLabel")}>
              <input type="password" className={inputClass} value={passphrase} autoComplete="current-password" onChange={(e) => setPassphrase(e.target.value)} />
            </Field>
            <Note>{t("wallet.locked.sessionNote")}</Note>
            <div>
              <button type="submit" className="primary">
                {t("shell.walletLocked.unlock")}
              </button>
            </div>
          </form>
        </div>
      ) : null}

      {view === "unlocked" && status ? (
        <>
          <div className={`${cardClass} flex flex-wrap gap-4`}>
            <div className="flex min-w-[260px] flex-1 flex-col gap-2">
              <h2 className="m-0 text-[15px] font-semibold text-text">{t("wallet.status.heading")}</h2>
              <span className="text-[12px] font-semibold uppercase tracking-[0.6px] text-muted">{t("wallet.unlocked.depositLabel")}</span>
              {payer ? <AddressRow stacked value={payer.address} /> : null}
              {status.warning ? <Note tone="warn">{status.warning}</Note> : null}
              <Note>{t("wallet.unlocked.payerNote1")}</Note>
              <Note>{t("wallet.unlocked.payerNote2")}</Note>
              <PayerBalance payer={payer} error={payerError} />
            </div>
            {status.tradingAddress && !payerError ? (
              <AddressQr
                venue=""
                address={payer?.address ?? null}
                hint={
                  <>
                    {t("wallet.unlocked.payerQrHintBefore")}
                    <strong>BNB Chain</strong>
                    {t("wallet.unlocked.payerQrHintAfter")}
                  </>
                }
              />
            ) : null}
          </div>
          <div className={`${cardClass} flex flex-wrap items-center justify-between gap-2`}>
            <h2 className="m-0 flex items-center text-[15px] font-semibold text-text">
              {t("wallet.actions.heading")}
              <HelpTip text={t("wallet.actions.description")} />
            </h2>
            <div className="flex items-center gap-2">
              <HelpTip text={t("wallet.actions.swapDescription")} />
              <button type="button" onClick={() => setSwapOpen(true)}>
                {t("wallet.actions.swapButton")}
              </button>
              <button type="button" className="primary" onClick={() => setSendOpen(true)}>
                {t("wallet.actions.sendButton")}
              </button>
            </div>
          </div>
        </>
      ) : null}

      {view === "locked" || view === "unlocked" ? <WalletFleet client={client} addresses={status?.wallets} navigate={navigate} /> : null}
      {view === "unlocked" ? (
        <>
          <TransferHistory client={client} reloadKey={transferReload} token={token} />
          <SwapHistory client={client} reloadKey={swapReload} token={token} />
        </>
      ) : null}
      {(view === "locked" || view === "unlocked") && status ? (
        <>
          <div ref={backupCard} className="scroll-mt-4" data-testid="seed-backup-card">
            <SeedBackupCard backedUp={status.backedUp} onShow={() => setMaintenance("export")} />
          </div>
          <WalletMaintenanceRow onOpen={setMaintenance} />
        </>
      ) : null}

      <ExportPhraseDialog client={client} open={maintenance === "export"} onClose={() => setMaintenance(null)} onExported={() => void readStatus()} />
      <DeleteWalletDialog
        client={client}
        open={maintenance === "delete"}
        onClose={() => setMaintenance(null)}
        onDeleted={async () => {
          await readStatus();
          onWalletDeleted?.();
        }}
      />
      <ChangePassphraseDialog client={client} open={maintenance === "passphrase"} onClose={() => setMaintenance(null)} />
      <ReplaceWalletDialog
        client={client}
        open={maintenance === "replace"}
        onClose={() => setMaintenance(null)}
        onInterrupted={readStatus}
        onReplaced={() =>
          action(async () => {
            await readStatus();
            onWalletImported?.(await hasAgentsForSeed(client));
          })
        }
      />
      <SendDialog client={client} open={sendOpen} onClose={() => setSendOpen(false)} onTransferred={afterTransfer} wallets={status?.wallets} />
      <SwapDialog
        client={client}
        open={swapOpen}
        onClose={() => setSwapOpen(false)}
        onSwapped={afterSwap}
        wallets={status?.wallets}
        {...(payer ? { payerAddress: payer.address } : {})}
      />
    </div>
  );
}

function PayerBalance({ payer, error }: { payer: PayerFunds | null; error: string | null }) {
  const t = useTranslate();
  if (error !== null) return <p className="m-0 text-[13px] text-danger">{t("wallet.unlocked.balanceUnreadable", { error })}</p>;
  if (!payer) return <p className="m-0 animate-pulse motion-reduce:animate-none text-[13px] text-muted">{t("wallet.unlocked.balanceLoading")}</p>;
  const assets = billingChainAssets(payer.chainId);
  const showNative = !payer.token || atomicBigInt(payer.nativeWei) >= nativeDustWei;
  const parts: string[] = [];
  if (showNative) parts.push(`${formatAtomic(payer.nativeWei, 18, 6)} ${assets.gas || "gas"}`);
  if (payer.token) parts.push(`${formatAtomic(payer.token.balanceAtomic, payer.token.decimals, 2)} ${assets.token || t("wallet.assetFallback.billingToken")}`);
  return <p className="m-0 font-mono text-[14px] text-text">{parts.join(" · ")}</p>;
}

export function SeedBackupCard({ backedUp, onShow }: { backedUp: boolean; onShow: () => void }) {
  const t = useTranslate();
  if (!backedUp) {
    return (
      <div className="flex gap-3 rounded-[12px] border border-warn/50 bg-warn-weak px-4 py-3">
        <span aria-hidden="true" className="text-[18px] text-warn">
          ⚠
        </span>
        <div className="flex flex-col gap-2">
          <h2 className="m-0 text-[15px] font-semibold text-text">{t("wallet.seedBackup.warningHeading")}</h2>
          <p className="m-0 text-[13px] text-text-2">{t("wallet.seedBackup.warningBody")}</p>
          <div className="flex flex-wrap items-center gap-2">
            <button type="button" className="primary" onClick={onShow}>
              {t("wallet.seedBackup.showButton")}
            </button>
            <Note>{t("wallet.seedBackup.passphraseHint")}</Note>
          </div>
        </div>
      </div>
    );
  }
  return (
    <div className={`${cardClass} flex flex-wrap items-center justify-between gap-2`}>
      <div className="flex min-w-0 flex-col">
        <span className="text-[14px] font-semibold text-text">{t("wallet.seedBackup.recoveryPhraseLabel")}</span>
        <Note>{t("wallet.seedBackup.neverShareNote")}</Note>
      </div>
      <button type="button" onClick={onShow}>
        {t("wallet.seedBackup.showAgainButton")}
      </button>
    </div>
  );
}

export function WalletMaintenanceRow({ onOpen }: { onOpen: (dialog: Exclude<Maintenance, null>) => void }) {
  const t = useTranslate();
  return (
    <div className="flex flex-wrap gap-2">
      <button type="button" onClick={() => onOpen("passphrase")}>
        {t("wallet.changePassphrase.actionLabel")}
      </button>
      <button type="button" onClick={() => onOpen("replace")}>
        {t("wallet.replace.actionLabel")}
      </button>
      <button type="button" className="danger" onClick={() => onOpen("delete")}>
        {t("wallet.delete.actionLabel")}
      </button>
    </div>
  );
}
