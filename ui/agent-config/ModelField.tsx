// The model picker of one credential: the gateway's model list as a select (grouped by vendor when it
// names two or more), the maker's default model when a maker gateway cannot list, or free text.

import { useEffect, useRef, useState } from "react";
import type { ModelList } from "../runtime-client/types";
import { useTranslate } from "../kit/i18n";
import { isMakerCredentialId, makerDefaultModel } from "../settings";
import { errorText } from "../kit";
import { inputClass } from "./formParts";

export const customModelValue = "__custom__";

export type ModelFieldProps = {
  credId: string;
  model: string;
  onChange: (model: string) => void;
  listModels?: (credId: string) => Promise<ModelList>;
};

type Listed = { credId: string; answer: ModelList };
type Option = { id: string };

/** The options in select order: ungrouped models, then one group per vendor in order of first appearance. */
export function modelOptionGroups(models: ModelList["models"]): { ungrouped: Option[]; groups: { vendor: string; models: Option[] }[] } {
  const vendors = [...new Set(models.map((m) => m.vendor).filter((v): v is string => typeof v === "string" && v !== ""))];
  if (vendors.length < 2) return { ungrouped: models, groups: [] };
  return {
    ungrouped: models.filter((m) => !m.vendor),
    groups: vendors.map((vendor) => ({ vendor, models: models.filter((m) => m.vendor === vendor) })),
  };
}

export function ModelField({ credId, model, onChange, listModels }: ModelFieldProps) {
  const t = useTranslate();
  const [listed, setListed] = useState<Listed | null>(null);
  const [custom, setCustom] = useState(false);
  // Asked again only when the credential changes, not when the caller hands a new function.
  const lister = useRef(listModels);
  lister.current = listModels;
  const canList = listModels !== undefined;

  useEffect(() => {
    setListed(null);
    const list = lister.current;
    if (!list || credId === "") return;
    let current = true;
    list(credId).then(
      (answer) => current && setListed({ credId, answer }),
      (reason) => current && setListed({ credId, answer: { ok: false, models: [], error: errorText(reason) } }),
    );
    // A later credential supersedes this answer.
    return () => {
      current = false;
    };
  }, [credId, canList]);

  const answer = listed?.credId === credId ? listed.answer : null;
  const fallback = answer !== null && !answer.ok && isMakerCredentialId(credId);
  const models = fallback ? [{ id: makerDefaultModel }] : answer?.ok ? (answer.models ?? []) : [];
  const usable = (answer?.ok === true || fallback) && models.length > 0;

  useEffect(() => {
    if (usable && model === "") onChange(makerDefaultModel);
  }, [usable, model, onChange]);

  const label = <span className="text-[12px] text-muted">{t("agentConfig.modelField.label")}</span>;

  if (!usable || custom) {
    const readError = answer !== null && !answer.ok && !fallback ? answer.error ?? "" : null;
    return (
      <div className="flex min-w-[200px] flex-1 flex-col gap-1">
        <label className="flex flex-col gap-1">
          {label}
          <input
            type="text"
            className={`${inputClass} font-mono`}
            value={model}
            placeholder={custom ? t("agentConfig.modelField.customPlaceholder") : makerDefaultModel}
            onChange={(e) => onChange(e.target.value)}
          />
        </label>
        {readError !== null ? (
          <span className="text-[12px] text-warn">{t("agentConfig.modelField.readErrorWarning", { error: readError })}</span>
        ) : null}
      </div>
    );
  }

  const inList = models.some((m) => m.id === model);
  const { ungrouped, groups } = modelOptionGroups(models);
  return (
    <div className="flex min-w-[200px] flex-1 flex-col gap-1">
      <label className="flex flex-col gap-1">
        {label}
        <select
          className={`${inputClass} font-mono`}
          value={model}
          onChange={(e) => {
            if (e.target.value === customModelValue) setCustom(true);
            else onChange(e.target.value);
          }}
        >
          {!inList ? <option value={model}>{model}</option> : null}
          {ungrouped.map((m) => (
            <option key={m.id} value={m.id}>
              {m.id}
            </option>
          ))}
          {groups.map((group) => (
            <optgroup key={group.vendor} label={group.vendor}>
              {group.models.map((m) => (
                <option key={m.id} value={m.id}>
                  {m.id}
                </option>
              ))}
            </optgroup>
          ))}
          <option value={customModelValue}>{t("agentConfig.modelField.customOption")}</option>
        </select>
      </label>
      {!inList ? <span className="text-[12px] text-warn">{t("agentConfig.modelField.notInListWarning")}</span> : null}
    </div>
  );
}
