// Diagnostics: the log files the host can name, and the runtime calls this window has made.

import { useCallback, useEffect, useState } from "react";
import { readRpcCallLog } from "../../runtime-client/transport";
import { useTranslate } from "../../kit/i18n";
import { EmptyState, HelpTip, SegmentedControl } from "../../kit/widgets";
import { errorText, fieldClass, PanelTitle, useRequestTurns } from "../kit/panelKit";
import { formatCallLogLine, listHostLogs, revealHostLog, tailHostLog, type LogFile } from "./hostLogs";

const textBox = "max-h-[420px] overflow-auto whitespace-pre-wrap break-all rounded-[10px] border border-line bg-surface-2 p-2.5 font-mono text-[12px] text-text";

function copyText(text: string) {
  navigator.clipboard?.writeText(text).catch(() => undefined);
}

export function LogsPanel() {
  const t = useTranslate();
  const [tab, setTab] = useState("files");
  return (
    <div className="flex max-w-[900px] flex-col gap-3">
      <PanelTitle title={t("shell.nav.logs")} help={<HelpTip text={t("settings.logs.description")} />} />
      <SegmentedControl
        tabs={[
          { id: "files", label: t("settings.logs.tabFiles") },
          { id: "session", label: t("settings.logs.tabSession") },
        ]}
        value={tab}
        onChange={setTab}
      />
      {tab === "files" ? <FilesTab /> : <SessionTab />}
    </div>
  );
}

function FilesTab() {
  const t = useTranslate();
  const turns = useRequestTurns();
  const [files, setFiles] = useState<LogFile[] | null | undefined>(undefined);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [text, setText] = useState("");
  const [error, setError] = useState<string | null>(null);
  const selected = files?.find((f) => f.id === selectedId) ?? null;

  useEffect(() => {
    listHostLogs().then(
      (list) => {
        if (!turns.alive()) return;
        setFiles(list);
        setSelectedId(list?.[0]?.id ?? null);
      },
      (reason) => {
        if (!turns.alive()) return;
        setFiles([]);
        setError(errorText(reason));
      },
    );
  }, [turns]);

  const read = useCallback(
    (file: LogFile | null) => {
      // Only the newest read may fill the box, so one file's text never shows under another's path.
      const current = turns.begin("tail");
      if (!file || !file.exists) {
        setText("");
        return;
      }
      tailHostLog(file.id).then(
        (answer) => {
          if (current()) setText(answer);
        },
        (reason) => {
          if (current()) setError(errorText(reason));
        },
      );
    },
    [turns],
  );

  useEffect(() => {
    if (files !== undefined) read(selected);
    // Reads again only when the selection changes, not on every new list object.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selectedId, files]);

  if (files === undefined) return <p className="m-0 text-[13px] text-muted">{t("settings.logs.reading")}</p>;
  if (files === null) return <EmptyState>{t("settings.logs.noHostNote")}</EmptyState>;
  if (files.length === 0)
    return (
      <EmptyState>
        {t("settings.logs.noFilesNote")}
        {error ? <div className="mt-1 text-danger">{error}</div> : null}
      </EmptyState>
    );

  return (
    <div className="flex flex-col gap-2">
      <div className="flex flex-wrap items-center gap-2">
        <select
          aria-label={t("settings.logs.logFileAriaLabel")}
          className={fieldClass}
          value={selectedId ?? ""}
          onChange={(e) => setSelectedId(e.target.value)}
        >
          {files.map((f) => (
            <option key={f.id} value={f.id}>
              {f.label}
            </option>
          ))}
        </select>
        <button type="button" disabled={!selected?.exists} onClick={() => read(selected)}>
          {t("common.refresh")}
        </button>
        <button type="button" disabled={text === ""} onClick={() => copyText(text)}>
          {t("settings.logs.copyAll")}
        </button>
        <button type="button" disabled={!selected} onClick={() => selected && void revealHostLog(selected.id)}>
          {t("settings.logs.revealInFolder")}
        </button>
      </div>
      {selected ? <div className="break-all font-mono text-[11px] text-muted">{selected.path}</div> : null}
      {error ? (
        <p role="alert" className="m-0 text-[13px] text-danger">
          {error}
        </p>
      ) : null}
      {selected && !selected.exists ? <EmptyState>{t("settings.logs.noSuchFile")}</EmptyState> : <pre className={textBox}>{text}</pre>}
    </div>
  );
}

function SessionTab() {
  const t = useTranslate();
  const [records, setRecords] = useState(readRpcCallLog);
  const lines = records.map(formatCallLogLine);
  return (
    <div className="flex flex-col gap-2">
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-[13px] text-muted">
          {t(records.length === 1 ? "settings.logs.callsSince_one" : "settings.logs.callsSince_other", { n: String(records.length) })}
        </span>
        <span className="flex-1" />
        <button type="button" onClick={() => setRecords(readRpcCallLog())}>
          {t("common.refresh")}
        </button>
        <button type="button" disabled={lines.length === 0} onClick={() => copyText(lines.join("\n"))}>
          {t("settings.logs.copyAll")}
        </button>
      </div>
      {records.length === 0 ? (
        <EmptyState>{t("settings.logs.nothingYet")}</EmptyState>
      ) : (
        <pre className={textBox}>
          {records.map((r, i) => (
            <div key={i} className={r.ok ? undefined : "text-danger"}>
              {lines[i]}
            </div>
          ))}
        </pre>
      )}
    </div>
  );
}
