// The skills an agent may see: playbooks (one at a time besides the bound one) and add-ons, with a
// confirmation before any change that could leave the agent without a usable strategy.

import { useState, type ReactNode } from "react";
import type { RouteId } from "../kit/navigation";
import type { AgentConfig, SkillInfo } from "../runtime-client/types";
import { ConfirmDialog } from "../kit/dialogs";
import { useTranslate, type TranslateFn, keyGroup } from "../kit/i18n";
import {
  answerAllowlistQuestion,
  defaultAllowlist,
  isStrategySkill,
  toggleAllowlist,
  type AllowlistQuestion,
} from "./allowlistToggle";
import { DefaultBadgeHeading, linkButtonClass, OpenSection, sameMembers, SwitchRow } from "./formParts";

export type SkillAllowlistProps = {
  draft: AgentConfig;
  template: AgentConfig | null;
  skills: readonly SkillInfo[];
  onChange: (edit: (draft: AgentConfig) => AgentConfig) => void;
  openTab?: (route: RouteId) => void;
  switchStrategy?: (name: string) => Promise<string | null>;
};

const c = keyGroup("agentConfig.config");

export function SkillMetaLine({ skill }: { skill: SkillInfo }) {
  const t = useTranslate();
  const parts = [
    skill.version ? `v${skill.version}` : null,
    t(skill.source === "official" ? "screens.skills.officialBadge" : "screens.skills.userBadge"),
    skill.strategy?.venueClasses?.length ? skill.strategy.venueClasses.join(", ") : null,
    skill.reference === true ? t("screens.skills.referenceBadge") : null,
  ].filter((part): part is string => part !== null);
  return (
    <>
      <span>{parts.join(" · ")}</span>
      {skill.description ? (
        <span title={skill.description} className="line-clamp-2 block">
          {skill.description}
        </span>
      ) : null}
    </>
  );
}

function mono(text: string) {
  return <code className="font-mono text-text">{text}</code>;
}

type Dialog = { title: string; confirm: string; danger?: boolean; body: ReactNode; live: boolean };

function questionDialog(q: AllowlistQuestion, t: TranslateFn): Dialog {
  const swapFooter = (
    <>
      <p className="mb-0 mt-2">{t(c("swapFooterNote"))}</p>
      <p className="m-0 text-muted">{t(c("swapFooterHint"))}</p>
    </>
  );
  const liveFooter = <p className="mb-0 mt-2 text-muted">{t(c("switchLiveNote"))}</p>;
  switch (q.kind) {
    case "clear":
      return {
        title: t(c("clearTitle")),
        confirm: t(c("clearConfirm")),
        danger: true,
        live: false,
        body: (
          <>
            <p className="m-0">
              {mono(q.name)}
              {t(c("clearBodyAfter"))}
            </p>
            {swapFooter}
          </>
        ),
      };
    case "switch":
      return {
        title: t(c("switchTitle")),
        confirm: t(c("switchConfirm")),
        live: false,
        body: (
          <>
            <p className="m-0">
              {t(c("switchBodyBefore"))}
              {mono(q.name)}
              {t(c("switchBodyMiddle"))}
              {mono(q.replaces)}
              {t(c("switchBodyAfter"))}
            </p>
            {swapFooter}
          </>
        ),
      };
    case "besideBound":
      return {
        title: t(c("besideBoundTitle")),
        confirm: t(c("besideBoundConfirm")),
        live: false,
        body: (
          <>
            <p className="m-0">
              {mono(q.bound)}
              {t(c("besideBoundAfterBound"))}
              {mono(q.name)}
              {t(c("besideBoundMiddle"))}
              {mono(q.bound)}
              {t(c("besideBoundAfter"))}
            </p>
            {swapFooter}
          </>
        ),
      };
    case "rebind":
      return q.from === null
        ? {
            title: t(c("bindLiveTitle")),
            confirm: t(c("bindLiveConfirm")),
            live: true,
            body: (
              <>
                <p className="m-0">{t(c("bindLiveBody"), { to: q.name })}</p>
                {liveFooter}
              </>
            ),
          }
        : {
            title: t(c("switchLiveTitle")),
            confirm: t(c("switchLiveConfirm")),
            live: true,
            body: (
              <>
                <p className="m-0">{t(c("switchLiveBody"), { from: q.from, to: q.name })}</p>
                {liveFooter}
              </>
            ),
          };
    case "reference":
      return { title: "", confirm: "", live: false, body: null };
  }
}

export function SkillAllowlist({ draft, template, skills: library, onChange, openTab, switchStrategy }: SkillAllowlistProps) {
  const t = useTranslate();
  const [question, setQuestion] = useState<AllowlistQuestion | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const skills = draft.skills ?? [];
  const bound = draft.strategy?.skill;

  const setSkills = (next: string[]) => onChange((d) => ({ ...d, skills: next }));
  const toggle = (name: string) => {
    const outcome = toggleAllowlist(draft, library, name, switchStrategy !== undefined);
    if ("apply" in outcome) setSkills(outcome.apply);
    else if ("ask" in outcome) {
      setError(null);
      setQuestion(outcome.ask);
    }
  };
  const close = () => {
    setQuestion(null);
    setError(null);
  };
  const confirm = async () => {
    if (!question) return;
    if (question.kind !== "rebind") {
      setSkills(answerAllowlistQuestion(skills, question));
      close();
      return;
    }
    if (!switchStrategy) return;
    setBusy(true);
    setError(null);
    try {
      const refusal = await switchStrategy(question.name);
      if (refusal === null) close();
      else setError(refusal);
    } finally {
      setBusy(false);
    }
  };

  const row = (skill: SkillInfo) => {
    const allowed = skills.includes(skill.name);
    const guarded = isStrategySkill(skill) && skill.name === bound && allowed;
    const hint = [guarded ? t(c("boundStrategyHint")) : null, skill.enabled === false ? t(c("disabledGloballyHint")) : null]
      .filter(Boolean)
      .join(" ");
    return (
      <SwitchRow
        key={skill.name}
        label={<code title={skill.name} className="font-mono">{skill.name}</code>}
        hint={hint || undefined}
        sub={<SkillMetaLine skill={skill} />}
        checked={allowed}
        disabled={guarded}
        onToggle={() => toggle(skill.name)}
      />
    );
  };
  const playbooks = library.filter((s) => isStrategySkill(s));
  const addons = library.filter((s) => !isStrategySkill(s));
  const groupHeading = "mt-1 text-[12px] font-medium text-text-2";

  let dialog: ReactNode = null;
  if (question?.kind === "reference") {
    const skill = library.find((s) => s.name === question.name);
    const cost = skill?.referenceCost;
    dialog = (
      <ConfirmDialog
        open
        danger
        title={t("screens.skills.disableReferenceDialogTitle", { name: question.name })}
        confirmLabel={t(c("disableAnyway"))}
        onConfirm={() => void confirm()}
        onCancel={close}
      >
        <p className="m-0">{t("screens.skills.disableReferenceDialogBody")}</p>
        {cost !== undefined && cost !== null && cost !== "" ? (
          <p className="mb-0 mt-2 text-warn">{t("screens.skills.disableReferenceDialogCost", { cost: String(cost) })}</p>
        ) : null}
      </ConfirmDialog>
    );
  } else if (question) {
    const d = questionDialog(question, t);
    dialog = (
      <ConfirmDialog
        open
        danger={d.danger}
        title={d.title}
        confirmLabel={d.confirm}
        busy={d.live && busy}
        error={d.live && error ? error : undefined}
        onConfirm={() => void confirm()}
        onCancel={close}
      >
        {d.body}
      </ConfirmDialog>
    );
  }

  return (
    <OpenSection
      summary={
        <DefaultBadgeHeading
          title={t("screens.skills.installedHeading")}
          isDefault={template ? sameMembers(template.skills, skills) : null}
          onReset={() => template && setSkills(defaultAllowlist(template, bound))}
        />
      }
    >
      {library.length === 0 ? (
        <div className="text-[13px] text-muted">
          {t(c("noSkillsInLibrary"))}{" "}
          {openTab ? (
            <button type="button" className={linkButtonClass} onClick={() => openTab("settings:skills")}>
              {t(c("installOneLink"))}
            </button>
          ) : null}
        </div>
      ) : null}
      {playbooks.length > 0 ? (
        <div className="flex flex-col">
          <div className={groupHeading}>{t(c("strategyGroupHeading"))}</div>
          {playbooks.map(row)}
        </div>
      ) : null}
      {addons.length > 0 ? (
        <div className="flex flex-col">
          <div className={groupHeading}>{t(c("addonGroupHeading"))}</div>
          {addons.map(row)}
        </div>
      ) : null}
      <p className="m-0 text-[12px] text-muted">{t(c("skillsAllowlistNote"))}</p>
      {openTab ? (
        <div>
          <button type="button" onClick={() => openTab("settings:skills")}>
            {t(c("skillMarketplaceButton"))}
          </button>
        </div>
      ) : null}
      {dialog}
    </OpenSection>
  );
}
