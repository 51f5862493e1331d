// The research-sources panel: the pool of sources the runtime's agents can query. Every change is one
// read-modify-write of the whole list, and only one runs at a time, so no change is written over by a
// second save made from the same list.

import { useEffect, useRef, useState } from "react";
import { evidenceSourceDefinition, evidenceSourceId } from "../../runtime-client/endpoints";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import { formatDateTime, truncateText } from "../../kit/format";
import { useTranslate, type CatalogKey } from "../../kit/i18n";
import { EmptyState, HelpTip, LengthLimitNote, ListSkeleton, nameInTextMaxChars, SectionHeading, StatusPill } from "../../kit/widgets";
import { Card, PanelTitle, errorText, fieldClass, labelClass, useRequestTurns } from "../kit/panelKit";
import {
  editedSource,
  newSource,
  newSourceId,
  sourceAddress,
  sourceKinds,
  sourceNameMaxChars,
  withEnabled,
  writableSources,
  type ResearchSource,
  type SourceKind,
  type SourcesConfig,
  type SourcesUsage,
} from "./sourceRecords";

const kindLabelKeys: Record<SourceKind, CatalogKey> = {
  tavily: "screens.sources.kindTavily",
  brave: "screens.sources.kindBrave",
  http: "screens.sources.kindHttp",
  script: "screens.sources.kindScript",
};

type AddResult = { kind: "added" | "duplicate"; id: string } | null;

export function SourcesPanel({ client }: { client: SidecarClient }) {
  const t = useTranslate();
  const turns = useRequestTurns();
  const [config, setConfig] = useState<SourcesConfig | null>(null);
  const [usage, setUsage] = useState<SourcesUsage | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const savingRef = useRef(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [edit, setEdit] = useState({ label: "", address: "", key: "" });
  const [addOpen, setAddOpen] = useState(false);
  const [addKind, setAddKind] = useState<SourceKind>("tavily");
  const [addName, setAddName] = useState("");
  const [addAddress, setAddAddress] = useState("");
  const [addKey, setAddKey] = useState("");
  const [addResult, setAddResult] = useState<AddResult>(null);

  useEffect(() => {
    const fresh = turns.begin("load");
    Promise.all([client.getSourcesConfig() as Promise<unknown> as Promise<SourcesConfig>, (client.sourcesUsage() as Promise<SourcesUsage | null>).catch(() => null)]).then(
      ([sources, used]) => {
        if (!fresh()) return;
        setConfig(sources);
        setUsage(used);
        setLoadError(null);
      },
      (failure: unknown) => {
        if (fresh()) setLoadError(errorText(failure));
      },
    );
  }, [client, turns]);

  /** The one write path; answers whether the change was saved. */
  const save = async (change: (list: ResearchSource[]) => ResearchSource[]): Promise<boolean> => {
    if (config === null || savingRef.current) return false;
    savingRef.current = true;
    setSaving(true);
    setError(null);
    try {
      const answer = (await client.setSourcesConfig({ sources: change(writableSources(config.sources)) })) as SourcesConfig;
      if (!turns.alive()) return false;
      setConfig(answer);
      return true;
    } catch (failure) {
      if (turns.alive()) setError(errorText(failure));
      return false;
    } finally {
      savingRef.current = false;
      if (turns.alive()) setSaving(false);
    }
  };

  const openEditor = (source: ResearchSource) => {
    setError(null);
    if (editingId === source.id) {
      setEditingId(null);
      return;
    }
    setEditingId(source.id);
    setEdit({ label: source.label ?? "", address: sourceAddress(source), key: "" });
  };

  const saveEdit = async (id: string) => {
    const ok = await save((list) => list.map((s) => (s.id === id ? editedSource(s, edit) : s)));
    if (ok && turns.alive()) {
      setEditingId(null);
      setEdit({ label: "", address: "", key: "" });
    }
  };

  const add = async () => {
    setAddResult(null);
    const id = newSourceId(addKind, addName);
    if (config?.sources.some((s) => s.id === id)) {
      setAddResult({ kind: "duplicate", id });
      return;
    }
    const source = newSource(addKind, addName, addAddress, addKey);
    const ok = await save((list) => [...list, source]);
    if (ok && turns.alive()) {
      setAddName("");
      setAddAddress("");
      setAddKey("");
      setAddOpen(false);
      setAddResult({ kind: "added", id });
    }
  };

  const searchKind = addKind === "tavily" || addKind === "brave";
  const sources = config?.sources ?? [];

  return (
    <div className="flex max-w-[760px] flex-col gap-2">
      <PanelTitle title={t("shell.nav.sources")} help={<HelpTip text={t("screens.sources.subtitle")} />} />
      {loadError ? <p className="m-0 text-[13px] text-danger">{loadError}</p> : null}
      <SectionHeading>{t("screens.sources.researchSourcesHeading")}</SectionHeading>
      {config === null ? (
        loadError === null ? <ListSkeleton rows={2} /> : null
      ) : sources.length === 0 ? (
        <div className="flex items-center gap-3">
          <div className="flex-1">
            <EmptyState>{t("screens.sources.emptyConfigured")}</EmptyState>
          </div>
          <button type="button" className="primary" disabled={saving} onClick={() => void save((list) => [...list, evidenceSourceDefinition()])}>
            {t("screens.sources.addTavrelinSource")}
          </button>
        </div>
      ) : (
        sources.map((source) => {
          const builtIn = source.id === evidenceSourceId;
          return (
            <Card key={source.id} className="flex flex-col gap-2">
              <div className="flex items-start gap-3">
                <div className="flex min-w-0 flex-1 flex-col gap-1">
                  <div className="flex flex-wrap items-center gap-1.5">
                    <bdi title={source.id} className="min-w-0 max-w-full truncate font-mono text-[14px] text-text">
                      {source.id}
                    </bdi>
                    <StatusPill kind="muted">{source.kind}</StatusPill>
                    {builtIn ? (
                      <StatusPill kind="muted">{t("screens.sources.defaultBadge")}</StatusPill>
                    ) : source.hasApiKey ? (
                      <StatusPill kind="ok">{t("settings.llm.badgeKeyStored")}</StatusPill>
                    ) : (
                      <StatusPill kind="muted">{t("settings.llm.badgeNoKey")}</StatusPill>
                    )}
                  </div>
                  <p className="m-0 text-[12px] text-muted">{source.enabled ? t("screens.sources.enabledDetail") : t("screens.sources.disabledDetail")}</p>
                  {builtIn && usage ? (
                    <p className="m-0 text-[12px] text-muted">
                      {t("screens.sources.usageSummary", {
                        calls: Number(usage.requests).toLocaleString(),
                        walletsNote: usage.wallet === undefined ? t("screens.sources.allWalletsNote") : "",
                        since: formatDateTime(usage.since),
                      })}
                    </p>
                  ) : null}
                </div>
                <div className="flex items-center gap-2">
                  {!builtIn ? (
                    <button type="button" onClick={() => openEditor(source)}>
                      {editingId === source.id ? t("common.close") : t("settings.llm.edit")}
                    </button>
                  ) : null}
                  <label className="flex items-center gap-1.5 text-[13px] text-text-2">
                    <input
                      type="checkbox"
                      checked={source.enabled}
                      disabled={saving}
                      onChange={(e) => void save((list) => withEnabled(list, source.id, e.target.checked))}
                    />
                    {t("screens.shared.enabledCheckboxLabel")}
                  </label>
                </div>
              </div>
              {!builtIn && editingId === source.id ? (
                <div className="relative flex flex-col gap-2 border-t border-line pt-2">
                  <div className="absolute right-0 top-2">
                    <HelpTip text={t("screens.sources.editNote")} />
                  </div>
                  <div className="grid grid-cols-2 gap-2 pr-6">
                    <label className={labelClass}>
                      {t("screens.sources.labelOptional")}
                      <input
                        className={fieldClass}
                        maxLength={sourceNameMaxChars}
                        value={edit.label}
                        placeholder={source.id}
                        onChange={(e) => setEdit({ ...edit, label: e.target.value })}
                      />
                      <LengthLimitNote text={edit.label} max={sourceNameMaxChars} />
                    </label>
                    {source.kind === "http" || source.kind === "script" ? (
                      <label className={labelClass}>
                        {source.kind === "http" ? t("screens.sources.urlTemplateLabel") : t("screens.sources.commandLabel")}
                        <input className={`${fieldClass} font-mono`} value={edit.address} onChange={(e) => setEdit({ ...edit, address: e.target.value })} />
                      </label>
                    ) : null}
                    <label className={labelClass}>
                      <span>
                        {t("screens.sources.apiKeyLabel")} {source.hasApiKey ? t("screens.sources.blankKeepHint") : t("screens.sources.writeOnlyHint")}
                      </span>
                      <input
                        type="password"
                        autoComplete="off"
                        className={fieldClass}
                        value={edit.key}
                        placeholder={source.hasApiKey ? t("screens.sources.keyStoredPlaceholder") : t("screens.sources.keyNotStoredPlaceholder")}
                        onChange={(e) => setEdit({ ...edit, key: e.target.value })}
                      />
                    </label>
                  </div>
                  <div className="flex gap-2">
                    <button type="button" className="primary" disabled={saving} onClick={() => void saveEdit(source.id)}>
                      {t("common.save")}
                    </button>
                    <button type="button" onClick={() => setEditingId(null)}>
                      {t("common.cancel")}
                    </button>
                  </div>
                </div>
              ) : null}
            </Card>
          );
        })
      )}

      {addOpen ? (
        <>
          <SectionHeading hint={t("screens.sources.addSourceNote")}>{t("screens.sources.addSourceLabel")}</SectionHeading>
          <Card className="flex flex-col gap-3">
            <div className="grid grid-cols-2 gap-2">
              <label className={labelClass}>
                {t("screens.sources.nameLabel")}
                <input
                  className={fieldClass}
                  maxLength={sourceNameMaxChars}
                  value={addName}
                  placeholder={t("screens.sources.namePlaceholder")}
                  onChange={(e) => setAddName(e.target.value)}
                />
                <LengthLimitNote text={addName} max={sourceNameMaxChars} />
              </label>
              <label className={labelClass}>
                {t("screens.sources.kindLabel")}
                <select className={fieldClass} value={addKind} onChange={(e) => setAddKind(e.target.value as SourceKind)}>
                  {sourceKinds.map((kind) => (
                    <option key={kind} value={kind}>
                      {t(kindLabelKeys[kind])}
                    </option>
                  ))}
                </select>
              </label>
              <label className={labelClass}>
                <span>
                  {t("screens.sources.urlOrCommandLabel")} {searchKind ? t("screens.sources.naNote") : null}
                </span>
                <input
                  className={`${fieldClass} font-mono`}
                  value={addAddress}
                  disabled={searchKind}
                  placeholder={addKind === "script" ? t("screens.sources.scriptPathPlaceholder") : t("settings.llm.baseUrlPlaceholder")}
                  onChange={(e) => setAddAddress(e.target.value)}
                />
              </label>
              <label className={labelClass}>
                {t("screens.sources.apiKeyOptionalLabel")}
                <input type="password" autoComplete="off" className={fieldClass} value={addKey} onChange={(e) => setAddKey(e.target.value)} />
              </label>
            </div>
            <div className="flex flex-wrap items-center gap-2">
              <button type="button" className="primary" disabled={saving || config === null} onClick={() => void add()}>
                {t("screens.sources.addSourceLabel")}
              </button>
              <button
                type="button"
                onClick={() => {
                  setAddOpen(false);
                  setAddResult(null);
                }}
              >
                {t("common.cancel")}
              </button>
              <AddResultLine result={addResult} />
            </div>
          </Card>
        </>
      ) : (
        <div className="mt-2 flex flex-wrap items-center gap-2">
          <button type="button" onClick={() => setAddOpen(true)}>
            {t("screens.sources.addSourceToggle")}
          </button>
          {addResult?.kind === "added" ? <AddResultLine result={addResult} /> : null}
        </div>
      )}
      {error ? (
        <p role="alert" className="m-0 text-[13px] text-danger">
          {error}
        </p>
      ) : null}
    </div>
  );
}

// Another client may have stored a longer id than the name field takes; the sentence quotes it cut.
const shortId = (id: string) => truncateText(id, nameInTextMaxChars);

function AddResultLine({ result }: { result: AddResult }) {
  const t = useTranslate();
  if (!result) return null;
  return result.kind === "added" ? (
    <span className="text-[13px] text-ok">{t("screens.sources.addedSource", { id: shortId(result.id) })}</span>
  ) : (
    <span className="text-[13px] text-danger">{t("screens.sources.duplicateSourceName", { id: shortId(result.id) })}</span>
  );
}
