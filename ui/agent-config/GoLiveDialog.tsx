// The checklist before an agent trades real funds, confirmed in two steps: the checks (with the limits
// and overrides boxes and the typed agent id), then an armed view that names what is about to happen.

import { useEffect, useState, type ReactNode } from "react";
import type { AgentConfig } from "../runtime-client/types";
import { ConfirmDialog } from "../kit/dialogs";
import { NameInText } from "../kit/widgets";
import { agentLabel, formatDailyOrderLimit, formatUsd } from "../kit/format";
import { useTranslate, type TranslateFn, keyGroup, pluralGroup } from "../kit/i18n";
import { liveVenueTerms } from "./goLive";

export type GoLiveDialogProps = {
  draft: AgentConfig;
  walletUnlocked: boolean;
  relayerPresent: boolean;
  usdcBalance: number | null;
  hasPaperTrackRecord: boolean;
  targetVenue?: string;
  fromVenue?: string;
  openPaperPositions?: number;
  clearedOverrides?: readonly string[];
  predictFunApiKey?: boolean | null;
  predictFunApprovals?: boolean | null;
  open: boolean;
  busy: boolean;
  error: string | null;
  onConfirm: () => void;
  onCancel: () => void;
};

const k = keyGroup("agentConfig.goLive");
const plural = pluralGroup("agentConfig.goLive");

export type GoLiveBlockerFacts = {
  fromVenue: string;
  hasPaperTrackRecord: boolean;
  limitsConfirmed: boolean;
  overridesCleared: boolean;
  overridesAcked: boolean;
  usdcBalance: number | null;
  typed: string;
  agentId: string;
  collateral: string;
};

/** The checks that still stand, in the order they are listed. */
export function goLiveBlockers(facts: GoLiveBlockerFacts, t: TranslateFn): string[] {
  const blockers: string[] = [];
  if (facts.fromVenue === "paper" && !facts.hasPaperTrackRecord) blockers.push(t(k("blockerNoPaperRecord")));
  if (!facts.limitsConfirmed) blockers.push(t(k("blockerLimitsNotConfirmed")));
  if (facts.overridesCleared && !facts.overridesAcked) blockers.push(t(k("blockerOverridesNotAcked")));
  if (facts.usdcBalance !== null && !(facts.usdcBalance > 0)) {
    blockers.push(t(k("blockerZeroBalance"), { collateral: facts.collateral }));
  }
  if (facts.typed.trim().toLowerCase() !== facts.agentId.trim().toLowerCase()) {
    blockers.push(t(k("blockerTypeExactly"), { agentId: facts.agentId }));
  }
  return blockers;
}

type CheckRow = { ok: boolean; title: string; detail: string };

function GoLiveCheckRow({ ok, title, detail, last }: CheckRow & { last: boolean }) {
  return (
    <li className={`flex gap-2.5 px-3 py-2 ${last ? "" : "border-b border-line"}`}>
      <span aria-hidden="true" className={`font-semibold ${ok ? "text-ok" : "text-danger"}`}>
        {ok ? "✓" : "✗"}
      </span>
      <span className="flex min-w-0 flex-col">
        <span className="text-[13px] font-medium text-text">{title}</span>
        <span className="text-[12px] text-muted">{detail}</span>
      </span>
    </li>
  );
}

function checkRows(props: GoLiveDialogProps, t: TranslateFn): CheckRow[] {
  const fromVenue = props.fromVenue ?? "paper";
  const targetVenue = props.targetVenue ?? "polymarket";
  const positions = props.openPaperPositions ?? 0;
  const { collateral } = liveVenueTerms(targetVenue);
  const walletIndex = props.draft.walletIndex;
  const rows: CheckRow[] = [];
  if (fromVenue === "paper") {
    const ok = props.hasPaperTrackRecord;
    rows.push({
      ok,
      title: t(k(ok ? "paperTrackRecordTitleOk" : "paperTrackRecordTitleBad")),
      detail: t(k(ok ? "paperTrackRecordDetailOk" : "paperTrackRecordDetailBad")),
    });
    if (positions > 0) {
      rows.push({ ok: false, title: t(plural("positionsLeftBehindTitle", positions), { n: positions }), detail: t(k("positionsLeftBehindDetail")) });
    }
  }
  const balance = props.usdcBalance;
  const balanceState = balance === null ? "Unreadable" : balance > 0 ? "Positive" : "Zero";
  rows.push({
    ok: balance !== null && balance > 0,
    title: t(k(`balance${balanceState}Title`), { collateral }),
    detail: t(k(`balance${balanceState}Detail`), { collateral, walletIndex }),
  });
  rows.push({
    ok: props.walletUnlocked,
    title: t(k(props.walletUnlocked ? "walletUnlockedTitle" : "walletLockedTitle")),
    detail: t(k(props.walletUnlocked ? "walletUnlockedDetail" : "walletLockedDetail"), { walletIndex }),
  });
  const llm = props.draft.llm;
  const bound = typeof llm?.credId === "string" && llm.credId !== "";
  rows.push(
    bound
      ? { ok: true, title: t(k("modelBoundTitle"), { model: llm!.model }), detail: t(k("modelBoundDetail"), { credId: llm!.credId }) }
      : { ok: false, title: t(k("modelNotBoundTitle")), detail: t(k("modelNotBoundDetail")) },
  );
  if (targetVenue === "predictfun") {
    const key = props.predictFunApiKey ?? null;
    const keyState = key === null ? "Unknown" : key ? "Stored" : "Missing";
    rows.push({ ok: key === true, title: t(k(`pfApiKey${keyState}Title`)), detail: t(k(`pfApiKey${keyState}Detail`)) });
    const approvals = props.predictFunApprovals ?? null;
    const approvalState = approvals === null ? "Unreadable" : approvals ? "InPlace" : "Missing";
    rows.push({
      ok: approvals === true,
      title: t(k(`pfApprovals${approvalState}Title`)),
      detail: t(k(`pfApprovals${approvalState}Detail`), { walletIndex }),
    });
  } else {
    const relayer = props.relayerPresent;
    rows.push({
      ok: relayer,
      title: t(k(relayer ? "relayerConfiguredTitle" : "relayerMissingTitle"), { walletIndex }),
      detail: t(k(relayer ? "relayerConfiguredDetail" : "relayerMissingDetail"), { walletIndex }),
    });
  }
  return rows;
}

function Checkbox({ checked, onChange, children }: { checked: boolean; onChange: (next: boolean) => void; children: ReactNode }) {
  return (
    <label className="mt-2 flex cursor-pointer items-start gap-2 text-[13px] text-text">
      <input type="checkbox" className="mt-[3px]" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      <span>{children}</span>
    </label>
  );
}

export function GoLiveDialog(props: GoLiveDialogProps) {
  const t = useTranslate();
  const { draft, open, busy, error, onConfirm, onCancel } = props;
  const [limitsConfirmed, setLimitsConfirmed] = useState(false);
  const [overridesAcked, setOverridesAcked] = useState(false);
  const [typed, setTyped] = useState("");
  const [armed, setArmed] = useState(false);

  useEffect(() => {
    if (open) return;
    setLimitsConfirmed(false);
    setOverridesAcked(false);
    setTyped("");
    setArmed(false);
  }, [open]);

  const fromVenue = props.fromVenue ?? "paper";
  const targetVenue = props.targetVenue ?? "polymarket";
  const cleared = props.clearedOverrides ?? [];
  const positions = props.openPaperPositions ?? 0;
  const { collateral, venueName } = liveVenueTerms(targetVenue);
  const perOrder = formatUsd(draft.autoLimits.maxOrderUsd);
  const daily = formatDailyOrderLimit(draft.autoLimits.maxDailyOrders, t);
  const blockers = goLiveBlockers(
    {
      fromVenue,
      hasPaperTrackRecord: props.hasPaperTrackRecord,
      limitsConfirmed,
      overridesCleared: cleared.length > 0,
      overridesAcked,
      usdcBalance: props.usdcBalance,
      typed,
      agentId: draft.agentId,
      collateral,
    },
    t,
  );
  const rows = checkRows(props, t);
  const bold = (text: string) => <strong className="font-semibold text-text">{text}</strong>;

  const checks = (
    <div className="flex flex-col gap-1">
      <ul className="m-0 list-none rounded-[10px] border border-line p-0">
        {rows.map((row, i) => (
          <GoLiveCheckRow key={row.title} {...row} last={i === rows.length - 1} />
        ))}
      </ul>
      <Checkbox checked={limitsConfirmed} onChange={setLimitsConfirmed}>
        {t(k("confirmLimitsLabel"), { perOrder, daily })}
      </Checkbox>
      {cleared.length > 0 ? (
        <Checkbox checked={overridesAcked} onChange={setOverridesAcked}>
          {t(plural("overridesResetLabel", cleared.length), { n: cleared.length })}
        </Checkbox>
      ) : null}
      <label className="mt-3 flex flex-col gap-1.5 text-[13px]">
        <span>
          {t(k("typeBefore"))}
          {bold(draft.agentId)}
          {t(k("typeAfter"))}
        </span>
        <input
          type="text"
          value={typed}
          onChange={(e) => setTyped(e.target.value)}
          placeholder={draft.agentId}
          autoCapitalize="off"
          autoCorrect="off"
          autoComplete="off"
          spellCheck={false}
          className="rounded-[8px] border border-line-strong bg-surface-2 px-2.5 py-1.5 font-mono text-[13px] text-text"
        />
      </label>
      {blockers.length > 0 ? (
        <div role="status" className="mt-2 rounded-[10px] border border-warn bg-warn-weak px-3 py-2 text-[12px] text-warn">
          <div className="font-semibold">{t(k("blockersHeading"))}</div>
          <ul className="m-0 mt-1 pl-4">
            {blockers.map((blocker) => (
              <li key={blocker}>{blocker}</li>
            ))}
          </ul>
        </div>
      ) : null}
      <p className="mb-0 mt-2 text-[12px] text-muted">
        {t(k("footerBefore"))}
        {bold(t(k("realFunds")))}
        {t(k("footerMiddle"), { venue: venueName })}
        {bold(t(k("copilot")))}
        {t(k("footerAfter"))}
      </p>
    </div>
  );

  const armedView = (
    <div className="flex flex-col gap-2">
      <p className="m-0">
        <strong className="font-semibold text-text">
          <NameInText name={agentLabel(draft)} />
        </strong>
        {t(k("armedIntroMiddle"))}
        {bold(t(k("realFunds")))}
        {t(k("armedIntroAfter"), { venue: venueName, walletIndex: draft.walletIndex })}
      </p>
      <ul className="m-0 pl-5">
        <li>{t(k("limitsBullet"), { perOrder, daily })}</li>
        {fromVenue === "paper" && positions > 0 ? <li>{t(plural("positionsLeftBehind", positions), { n: positions })}</li> : null}
        <li>{t(k("autonomyResetBullet"))}</li>
      </ul>
      <p className="m-0 text-[12px] text-muted">{t(k("cancelGoesBackNote"))}</p>
    </div>
  );

  return (
    <ConfirmDialog
      open={open}
      danger
      title={t(k("dialogTitle"), { agentId: agentLabel(draft) })}
      confirmLabel={t(k(armed ? "confirmArmed" : "confirmSwitch"))}
      confirmDisabled={blockers.length > 0}
      busy={busy}
      error={error ?? undefined}
      onConfirm={() => (armed ? onConfirm() : setArmed(true))}
      onCancel={() => (armed ? setArmed(false) : onCancel())}
    >
      {armed ? armedView : checks}
    </ConfirmDialog>
  );
}
