// The editor of one agent's configuration (the workspace's config and skills tabs). It edits a private
// copy of the record, the draft, and saves it into a freshly read agent list.

import { useCallback, useEffect, useRef, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, AuthAccount, LlmTestResult, SkillInfo, SourceInfo } from "../runtime-client/types";
import { ConfirmDialog } from "../kit/dialogs";
import { agentLabel, noDailyOrderLimit } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import type { RouteId } from "../kit/navigation";
import { editAgentList } from "./agentList";
import { AgentConfigFields, type AgentEdit } from "./AgentConfigFields";
import { planSave, writeDraft, type GoLivePlan } from "./agentConfigSave";
import type { ConfigWarning } from "./configWarnings";
import { errorText } from "../kit";
import { ConfigWarningLines } from "./screenParts";
import { goLiveErrorText, revalidateGoLive, type GoLiveRefusal } from "./goLive";
import { GoLiveDialog } from "./GoLiveDialog";
import { SkillAllowlist } from "./SkillAllowlist";
import { TopicPicker } from "./TopicPicker";

export type AgentConfigFormProps = {
  agent: AgentConfig;
  client: SidecarClient;
  openTab?: (route: RouteId) => void;
  section: "config" | "skills";
};

export const savedBannerMs = 5_000;

type SaveError = GoLiveRefusal | string | null;
type HideDialog = { busy: boolean; error: string | null };

export function AgentConfigForm({ agent, client, openTab, section }: AgentConfigFormProps) {
  const t = useTranslate();
  const [draft, setDraft] = useState<AgentConfig>(() => structuredClone(agent));
  const openingApprovalMode = useRef(agent.approvalMode).current;
  const [template, setTemplate] = useState<AgentConfig | null>(null);
  const [accounts, setAccounts] = useState<AuthAccount[]>([]);
  const [skills, setSkills] = useState<SkillInfo[]>([]);
  const [sources, setSources] = useState<SourceInfo[]>([]);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<SaveError>(null);
  const [warnings, setWarnings] = useState<ConfigWarning[]>([]);
  const [saved, setSaved] = useState(false);
  const [saving, setSaving] = useState(false);
  const [previewKey, setPreviewKey] = useState(0);
  const [test, setTest] = useState<{ busy: boolean; result: LlmTestResult | null }>({ busy: false, result: null });
  const [goLive, setGoLive] = useState<GoLivePlan | null>(null);
  const [goLiveBusy, setGoLiveBusy] = useState(false);
  const [goLiveError, setGoLiveError] = useState<SaveError>(null);
  const [hide, setHide] = useState<HideDialog | null>(null);
  const alive = useRef(true);
  useEffect(() => () => void (alive.current = false), []);

  useEffect(() => {
    let current = true;
    setLoadError(null);
    Promise.all([client.authList(), client.listSkills(), client.getSourcesConfig(), client.agentTemplate(agent.agentId, agent.walletIndex)]).then(
      ([auth, library, configured, tmpl]) => {
        if (!current) return;
        setAccounts(auth ?? []);
        setSkills(library?.skills ?? []);
        setSources(configured?.sources ?? []);
        setTemplate(tmpl);
      },
      (reason) => current && setLoadError(errorText(reason)),
    );
    return () => {
      current = false;
    };
  }, [client, agent.agentId, agent.walletIndex]);

  useEffect(() => {
    if (!saved) return;
    const timer = setTimeout(() => setSaved(false), savedBannerMs);
    return () => clearTimeout(timer);
  }, [saved]);

  const edit = useCallback((change: AgentEdit) => {
    setSaved(false);
    setDraft((current) => change(structuredClone(current)));
  }, []);
  const listModels = useCallback((credId: string) => client.listModels(credId), [client]);

  const startSave = () => {
    setSaveError(null);
    setSaved(false);
    setWarnings([]);
  };
  const applyWrite = (outcome: Awaited<ReturnType<typeof writeDraft>>): SaveError => {
    if (!alive.current) return null;
    if (!outcome.ok) {
      setSaveError(outcome.error);
      return outcome.error;
    }
    setWarnings(outcome.warnings);
    setSaved(true);
    setPreviewKey((key) => key + 1);
    if (outcome.stored) setDraft(structuredClone(outcome.stored));
    return null;
  };

  const save = async () => {
    startSave();
    setSaving(true);
    try {
      const plan = await planSave(client, draft);
      if (plan.kind === "refused") setSaveError(plan.error);
      else if (plan.kind === "goLive") {
        setGoLiveError(null);
        setGoLive(plan.plan);
      } else applyWrite(await writeDraft(client, { draft, fresh: plan.fresh, stored: plan.stored, openingApprovalMode }));
    } catch (reason) {
      if (alive.current) setSaveError(errorText(reason));
    } finally {
      if (alive.current) setSaving(false);
    }
  };

  const targetVenue = draft.venue === "predictfun" ? "predictfun" : "polymarket";
  const confirmGoLive = async () => {
    if (!goLive) return;
    setGoLiveError(null);
    setGoLiveBusy(true);
    try {
      const check = await revalidateGoLive(client, goLive.stored.agentId, null, targetVenue);
      if (!check.ok) {
        setGoLiveError(check.error);
        return;
      }
      const refusal = applyWrite(
        await writeDraft(client, {
          draft,
          fresh: check.latest,
          stored: check.current,
          openingApprovalMode,
          goingLive: { template, declared: goLive.declared },
        }),
      );
      if (refusal !== null) setGoLiveError(refusal);
      else setGoLive(null);
    } catch (reason) {
      setGoLiveError(errorText(reason));
    } finally {
      if (alive.current) setGoLiveBusy(false);
    }
  };

  const switchStrategy = async (skill: string): Promise<string | null> => {
    startSave();
    try {
      let gone = false;
      await editAgentList<true>(client, (fresh) => {
        const stored = fresh.find((a) => a.agentId === draft.agentId);
        if (!stored) {
          gone = true;
          return { stop: true };
        }
        // The confirmation tells the user the playbook it replaces leaves the allowlist: the write does so.
        const replaced = draft.strategy?.skill;
        const kept = (draft.skills ?? []).filter((name) => name !== replaced);
        return { write: { ...stored, skills: [...new Set([...kept, skill])] } };
      });
      if (gone) {
        const refusal: GoLiveRefusal = { kind: "agentGoneOnSave", agentId: draft.agentId };
        setSaveError(refusal);
        return goLiveErrorText(t, refusal);
      }
      const answer = await client.setAgentStrategy(draft.agentId, { skill });
      setWarnings(answer?.warnings ?? []);
      setSaved(true);
      if (answer?.agent) setDraft(structuredClone(answer.agent));
      return null;
    } catch (reason) {
      return errorText(reason);
    }
  };

  const runTest = async () => {
    setTest({ busy: true, result: null });
    try {
      const result = await client.testLlm(agent.agentId);
      if (alive.current) setTest({ busy: false, result });
    } catch (reason) {
      if (alive.current) {
        setTest({ busy: false, result: { ok: false, providerId: "", model: "", latencyMs: 0, error: errorText(reason) } });
      }
    }
  };

  const confirmHide = async () => {
    setHide({ busy: true, error: null });
    try {
      await client.setAgentHidden(agent.agentId, true);
      if (alive.current) setHide(null);
    } catch (reason) {
      if (alive.current) setHide({ busy: false, error: errorText(reason) });
    }
  };

  const errorLine = goLiveErrorText(t, saveError);
  const banner = saved ? <p className="m-0 rounded-[10px] bg-ok-weak px-3 py-2 text-[13px] text-ok">{t("agentConfig.config.savedBanner")}</p> : null;
  const errorBlock = errorLine ? (
    <p role="alert" className="m-0 text-[13px] text-danger">
      {errorLine}
    </p>
  ) : null;

  return (
    <div className="flex flex-col gap-3">
      {loadError ? <p className="m-0 text-[13px] text-danger">{loadError}</p> : null}
      {section === "config" ? (
        <>
          <div className="flex items-start justify-between gap-3">
            <div className="flex min-w-0 flex-1 flex-col gap-2">
              {banner}
              {errorBlock}
            </div>
            <button type="button" className="primary" disabled={saving} onClick={() => void save()}>
              {t(saving ? "common.saving" : "agentConfig.config.saveConfig")}
            </button>
          </div>
          <AgentConfigFields
            draft={draft}
            template={template}
            isNew={false}
            accounts={accounts}
            skills={skills}
            sources={sources}
            onChange={edit}
            test={{ ...test, run: () => void runTest() }}
            listModels={listModels}
            openTab={openTab}
            includeSkills={false}
            topicSlot={
              draft.strategy ? <TopicPicker draft={draft} onChange={edit} client={client} agentId={agent.agentId} previewKey={previewKey} /> : undefined
            }
          />
          <div>
            <button type="button" className="deny" onClick={() => setHide({ busy: false, error: null })}>
              {t("agentConfig.config.hideButton")}
            </button>
          </div>
        </>
      ) : (
        <>
          <SkillAllowlist
            draft={draft}
            template={template}
            skills={skills}
            onChange={edit}
            openTab={openTab}
            switchStrategy={switchStrategy}
          />
          <div>
            <button type="button" className="primary" disabled={saving} onClick={() => void save()}>
              {t(saving ? "common.saving" : "agentConfig.config.saveSkills")}
            </button>
          </div>
          {banner}
          {errorBlock}
        </>
      )}
      <ConfigWarningLines warnings={warnings} />
      {goLive ? (
        <GoLiveDialog
          // The save writes no daily order limit; the box names the limit that will be stored.
          draft={{ ...draft, autoLimits: { ...draft.autoLimits, maxDailyOrders: noDailyOrderLimit } }}
          {...goLive.readiness}
          targetVenue={targetVenue}
          fromVenue={goLive.stored.venue ?? "paper"}
          clearedOverrides={goLive.cleared}
          open
          busy={goLiveBusy}
          error={goLiveErrorText(t, goLiveError)}
          onConfirm={() => void confirmGoLive()}
          onCancel={() => {
            setGoLive(null);
            setGoLiveError(null);
          }}
        />
      ) : null}
      <ConfirmDialog
        open={hide !== null}
        danger
        title={t("agentConfig.config.hideDialogTitle", { agent: agentLabel(agent) })}
        confirmLabel={t("agentConfig.config.hideButton")}
        busy={hide?.busy}
        error={hide?.error ?? undefined}
        onConfirm={() => void confirmHide()}
        onCancel={() => setHide(null)}
      >
        {t("agentConfig.config.hideDialogBody")}
      </ConfirmDialog>
    </div>
  );
}
