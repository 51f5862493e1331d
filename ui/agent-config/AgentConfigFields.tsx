// The block of fields of one agent's configuration: name, topics, autonomy interval, model and research
// sources, skills and custom instructions. Shared by the configuration form, the new-agent wizard and
// onboarding; every edit goes through `onChange` as a function of the current draft.

import type { ReactNode } from "react";
import type { AgentConfig, AuthAccount, LlmTestResult, ModelList, SkillInfo, SourceInfo } from "../runtime-client/types";
import { useTranslate, keyGroup } from "../kit/i18n";
import { mergeClasses } from "../kit/cn";
import { bareButton } from "../kit";
import type { RouteId } from "../kit/navigation";
import { LengthLimitNote, SectionHeading } from "../kit/widgets";
import { isMakerDefaultModel } from "../settings";
import { DefaultBadgeHeading, inputClass, OpenSection, sameMembers, SwitchRow } from "./formParts";
import { ModelField } from "./ModelField";
import { NumberCommitField } from "./NumberCommitField";
import { SkillAllowlist } from "./SkillAllowlist";

export const agentNameMaxChars = 64;

/** Says why the name field takes no more, once it holds as much as it can. */
export function AgentNameLimitNote({ name }: { name: string | undefined }) {
  return <LengthLimitNote text={name} max={agentNameMaxChars} />;
}
const minuteMs = 60_000;

export type AgentEdit = (draft: AgentConfig) => AgentConfig;

export type ModelTest = { busy: boolean; result: LlmTestResult | null; run: () => void };

export type AgentConfigFieldsProps = {
  draft: AgentConfig;
  template: AgentConfig | null;
  isNew: boolean;
  accounts: readonly AuthAccount[];
  skills: readonly SkillInfo[];
  sources: readonly SourceInfo[];
  onChange: (edit: AgentEdit) => void;
  test?: ModelTest;
  topicSlot?: ReactNode;
  listModels?: (credId: string) => Promise<ModelList>;
  openTab?: (route: RouteId) => void;
  includeSkills?: boolean;
};

const c = keyGroup("agentConfig.config");

function withName(draft: AgentConfig, text: string): AgentConfig {
  const { name: _old, ...rest } = draft;
  return text.trim() === "" ? rest : { ...rest, name: text };
}

function withInstructions(draft: AgentConfig, text: string | undefined): AgentConfig {
  const { instructions: _old, ...rest } = draft;
  return text === undefined || text === "" ? rest : { ...rest, instructions: text };
}

function toggled(list: readonly string[], id: string): string[] {
  return list.includes(id) ? list.filter((item) => item !== id) : [...list, id];
}

function ModelTestLine({ test, credId, openTab }: { test: ModelTest; credId: string; openTab?: (route: RouteId) => void }) {
  const t = useTranslate();
  const result = test.result;
  return (
    <div className="flex flex-col gap-1.5">
      <div>
        <button type="button" disabled={credId === "" || test.busy} onClick={test.run}>
          {t(test.busy ? c("testingModel") : c("testModelButton"))}
        </button>
      </div>
      {result?.ok ? (
        <div className="text-[12px] text-ok">
          <span className="font-mono">{`${result.providerId} · ${result.model}`}</span>{" "}
          {t("settings.llm.testResultReplied", { ms: result.latencyMs })}
          {result.reply !== undefined ? t("settings.llm.testResultReply", { reply: result.reply }) : null}
        </div>
      ) : result ? (
        <div className="flex flex-wrap items-center gap-2 text-[12px]">
          <span className="text-danger">{result.error || t(c("testFailed"))}</span>
          {openTab && credId !== "" ? (
            <button type="button" title={t(c("replaceKeyTooltip"))} onClick={() => openTab("settings:llm")}>
              {t(c("replaceKeyButton"))}
            </button>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}

export function AgentConfigFields(props: AgentConfigFieldsProps) {
  const t = useTranslate();
  const { draft, template, isNew, accounts, skills, sources, onChange, test, topicSlot, listModels, openTab } = props;
  const credId = draft.llm?.credId ?? "";
  const model = draft.llm?.model ?? "";
  const sourceIds = draft.research?.sourceIds ?? [];
  const setLlm = (nextCred: string, nextModel: string) => onChange((d) => ({ ...d, llm: { credId: nextCred, model: nextModel } }));
  const setSources = (ids: string[]) => onChange((d) => ({ ...d, research: { ...d.research, sourceIds: ids } }));

  return (
    <div className="flex flex-col gap-3">
      <label className="flex flex-col gap-1 text-[12px] text-muted">
        {`${t(c("agentNameLabel"))} :`}
        <input
          type="text"
          className={inputClass}
          maxLength={agentNameMaxChars}
          value={draft.name ?? ""}
          onChange={(e) => {
            const text = e.target.value;
            onChange((d) => withName(d, text));
          }}
        />
        <AgentNameLimitNote name={draft.name} />
      </label>
      {isNew ? null : (
        <div className="text-[12px] text-muted">
          {`${t(c("agentIdLabel"))}: `}
          <span className="font-mono text-text">{draft.agentId}</span>
        </div>
      )}

      {topicSlot}

      <OpenSection
        summary={
          <DefaultBadgeHeading
            title={t(c("autonomyHeading"))}
            isDefault={template ? template.autonomy?.intervalMs === draft.autonomy?.intervalMs : null}
            onReset={() => template && onChange((d) => ({ ...d, autonomy: { ...d.autonomy, intervalMs: template.autonomy.intervalMs } }))}
          />
        }
      >
        <NumberCommitField
          label={t(c("intervalMinutesLabel"))}
          value={Math.round((draft.autonomy?.intervalMs ?? 0) / minuteMs)}
          onCommit={(minutes) => onChange((d) => ({ ...d, autonomy: { ...d.autonomy, intervalMs: minutes * minuteMs } }))}
        />
        <p className="m-0 text-[12px] text-muted">{t(c("autonomyNote"))}</p>
      </OpenSection>

      {isMakerDefaultModel(draft.llm) ? null : (
        <>
          <div className="flex flex-col gap-2">
            <SectionHeading>{t(c("modelHeading"))}</SectionHeading>
            <div className="flex flex-wrap items-start gap-3">
              <label className="flex min-w-[220px] flex-1 flex-col gap-1">
                <span className="text-[12px] text-muted">{t(c("credentialLabel"))}</span>
                <select className={inputClass} value={credId} onChange={(e) => setLlm(e.target.value, model)}>
                  <option value="">{t(c("noCredentialOption"))}</option>
                  {accounts.map((account) => (
                    <option key={account.credId} value={account.credId}>
                      {`${account.label} (${account.credId})`}
                    </option>
                  ))}
                </select>
              </label>
              <ModelField credId={credId} model={model} listModels={listModels} onChange={(next) => setLlm(credId, next)} />
            </div>
            {credId !== "" ? (
              <p className="m-0 text-[12px] text-muted">
                {t(c("credentialVaultNoteBefore"))}
                <code className="font-mono">credId + model</code>
                {t(c("credentialVaultNoteAfter"))}
              </p>
            ) : (
              <p className="m-0 text-[12px] text-warn">
                {t(c("noModelBefore"))}
                <code className="font-mono">NoLlmProvider</code>
                {t(c("noModelAfter"))}
              </p>
            )}
            {test ? <ModelTestLine test={test} credId={credId} openTab={openTab} /> : null}
          </div>

          <OpenSection
            summary={
              <DefaultBadgeHeading
                title={t("screens.sources.researchSourcesHeading")}
                isDefault={template ? sameMembers(template.research?.sourceIds, sourceIds) : null}
                onReset={() => template && setSources([...(template.research?.sourceIds ?? [])])}
              />
            }
          >
            {sources.length === 0 ? (
              <div className="text-[13px] text-muted">{t(c("noSourcesConfigured"))}</div>
            ) : (
              sources.map((source) => (
                <SwitchRow
                  key={source.id}
                  label={<code title={source.id} className="font-mono">{source.id}</code>}
                  hint={source.enabled ? undefined : t(c("disabledGloballyHint"))}
                  checked={sourceIds.includes(source.id)}
                  onToggle={() => setSources(toggled(sourceIds, source.id))}
                />
              ))
            )}
            {openTab ? (
              // The note names the research sources panel, which the settings list does not offer: it leads there.
              <button
                type="button"
                className={mergeClasses(bareButton, "self-start text-left text-[12px] text-accent underline underline-offset-2")}
                onClick={() => openTab("settings:sources")}
              >
                {t(c("sourcesSubscriptionNote"))}
              </button>
            ) : (
              <p className="m-0 text-[12px] text-muted">{t(c("sourcesSubscriptionNote"))}</p>
            )}
          </OpenSection>
        </>
      )}

      {props.includeSkills === false ? null : (
        <SkillAllowlist draft={draft} template={template} skills={skills} onChange={onChange} openTab={openTab} />
      )}

      <OpenSection
        summary={
          <DefaultBadgeHeading
            title={t(c("instructionsHeading"))}
            isDefault={template ? (template.instructions ?? "") === (draft.instructions ?? "") : null}
            onReset={() => template && onChange((d) => withInstructions(d, template.instructions))}
          />
        }
      >
        <p className="m-0 text-[12px] text-muted">{t(c("instructionsNote"))}</p>
        <textarea
          className={`${inputClass} min-h-[140px]`}
          placeholder={t(c("instructionsPlaceholder"))}
          value={draft.instructions ?? ""}
          onChange={(e) => {
            const text = e.target.value;
            onChange((d) => withInstructions(d, text));
          }}
        />
      </OpenSection>
    </div>
  );
}
