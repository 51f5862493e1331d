// The last step of the first run: carry on with the agents this wallet already has, restore its deleted
// ones, or create the first agent from the recommended setup or a custom one.

import type { ReactNode } from "react";
import { AgentConfigFields, type AgentEdit, TopicPicker } from "../../agent-config";
import type { AgentConfig } from "../../runtime-client/types";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import { formatUsdLimit, unlimitedCount, unlimitedUsd } from "../../kit/format";
import { pluralGroup, useTranslate, type TranslateFn } from "../../kit/i18n";
import { mergeClasses } from "../../kit/cn";
import { Note } from "../formBits";
import { maxAgents, type AgentView, type OnboardingDraft } from "./onboardingFlow";
import { linkButton, primaryButton } from "./onboardingLook";

/** A custom edit works on a copy, and the first agent stays on paper whatever the form did. */
export function paperEdit(draft: AgentConfig, edit: AgentEdit): AgentConfig {
  return { ...edit(structuredClone(draft)), venue: "paper" };
}

function ordersText(agent: AgentConfig, t: TranslateFn): string {
  const orders = agent.autoLimits?.maxDailyOrders ?? unlimitedCount;
  return orders >= unlimitedCount ? t("account.onboarding.agent.unlimited") : String(orders);
}

const plural = pluralGroup("account.onboarding.agent");

function Tile({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-[8px] border border-line bg-surface-2 px-3 py-2">
      <div className="text-[11px] text-muted">{label}</div>
      <div className="text-[13px] font-medium text-text">{value}</div>
    </div>
  );
}

export type AgentStepProps = {
  client: SidecarClient;
  prepared: OnboardingDraft;
  draft: AgentConfig;
  onEdit: (edit: AgentEdit) => void;
  view: AgentView;
  setView: (view: AgentView) => void;
  busy: boolean;
  onCreate: () => void;
  onRestore: () => void;
  onEnter: () => void;
};

export function AgentStep({ client, prepared, draft, onEdit, view, setView, busy, onCreate, onRestore, onEnter }: AgentStepProps) {
  const t = useTranslate();
  const { existingCount, restorable } = prepared;
  const link = (label: string, onClick: () => void, disabled = busy) => (
    <button type="button" className={mergeClasses(linkButton, "self-start")} disabled={disabled} onClick={onClick}>
      {label}
    </button>
  );
  const action = (label: ReactNode, onClick: () => void) => (
    <div className="mt-auto flex justify-end pt-3">
      <button type="button" className={primaryButton} disabled={busy} onClick={onClick}>
        {label}
      </button>
    </div>
  );
  const createButton = action(t(busy ? "account.onboarding.creating" : "account.onboarding.createAgent"), onCreate);

  if (view === "resume") {
    const full = existingCount >= maxAgents;
    return (
      <div className="flex flex-1 flex-col gap-3">
        <p className="m-0 text-[13px] text-text-2">
          {t(plural("resumeBody", existingCount), { count: String(existingCount) })}
        </p>
        {link(t("account.onboarding.agent.createAnywayLink"), () => setView("rec"), busy || full)}
        {full ? <Note tone="warn">{t("account.onboarding.agent.limitReached", { max: String(maxAgents) })}</Note> : null}
        {restorable.length > 0
          ? link(t(plural("resumeRestoreLink", restorable.length), { count: String(restorable.length) }), () =>
              setView("restore"),
            )
          : null}
        <Note>{t("account.onboarding.agent.resumeNote")}</Note>
        {action(t("account.onboarding.agent.enterConsole"), onEnter)}
      </div>
    );
  }
  if (view === "restore") {
    return (
      <div className="flex flex-1 flex-col gap-3">
        {existingCount > 0 ? link(t("account.onboarding.agent.resumeBackLink"), () => setView("resume")) : null}
        <p className="m-0 text-[13px] text-text-2">
          {t(plural("restoreBody", restorable.length), { count: String(restorable.length) })}
        </p>
        <div className="flex flex-wrap gap-2">
          {restorable.map((row) => (
            <span key={row.agentId} className="rounded-full border border-line bg-surface-2 px-2.5 py-0.5 font-mono text-[12px] text-text">
              {row.agentId} · w{row.walletIndex}
            </span>
          ))}
        </div>
        {link(t("account.onboarding.agent.restoreSkipLink"), () => setView("rec"))}
        <Note>{t("account.onboarding.agent.restoreNote")}</Note>
        {action(t(busy ? "account.onboarding.agent.restoring" : "account.onboarding.agent.restoreButton"), onRestore)}
      </div>
    );
  }
  if (view === "custom") {
    return (
      <div className="flex min-h-0 flex-1 flex-col gap-3">
        {link(t("account.onboarding.agent.backLink"), () => setView("rec"))}
        <div className="-mr-2 min-h-0 flex-1 overflow-y-auto pr-2" data-testid="onboarding-custom-form">
          <AgentConfigFields
            draft={draft}
            template={null}
            isNew
            accounts={prepared.accounts}
            skills={prepared.skills}
            sources={prepared.sources}
            onChange={onEdit}
            listModels={(credId) => client.listModels(credId)}
            topicSlot={<TopicPicker draft={draft} onChange={onEdit} client={client} />}
          />
        </div>
        {createButton}
      </div>
    );
  }
  return (
    <div className="flex flex-1 flex-col gap-3">
      {existingCount > 0 || restorable.length > 0
        ? link(t(existingCount > 0 ? "account.onboarding.agent.resumeBackLink" : "account.onboarding.agent.restoreBackLink"), () =>
            setView(existingCount > 0 ? "resume" : "restore"),
          )
        : null}
      <p className="m-0 text-[13px] text-text-2">{t("account.onboarding.agent.recBody")}</p>
      <div className="grid grid-cols-2 gap-2">
        <Tile label={t("account.onboarding.agent.tileVenueLabel")} value={t("account.onboarding.agent.tileVenueValue")} />
        <Tile label={t("account.onboarding.agent.tileModeLabel")} value={t("account.onboarding.agent.tileModeValue")} />
        <Tile label={t("account.onboarding.agent.tileExposureLabel")} value={formatUsdLimit(draft.autoLimits?.maxTotalExposureUsd ?? unlimitedUsd)} />
        <Tile label={t("account.onboarding.agent.tileOrdersLabel")} value={ordersText(draft, t)} />
      </div>
      {link(t("account.onboarding.agent.customConfigLink"), () => setView("custom"))}
      <Note>{t("account.onboarding.agent.recNote")}</Note>
      {createButton}
    </div>
  );
}
