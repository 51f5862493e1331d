// The add tab's folder install: a folder dropped on the window, chosen with the native folder chooser or,
// without the host, typed in; a path that passes the check is handed on for a preview.

import { useEffect, useRef, useState } from "react";
import { hostListen } from "../../runtime-client/host";
import type { SkillInstallRequest } from "../../runtime-client/sidecarClient";
import { truncateText } from "../../kit/format";
import { useTranslate } from "../../kit/i18n";
import { SectionHeading } from "../../kit/widgets";
import { errorText, fieldClass } from "../kit/panelKit";
import { validateSkillFolderPath } from "./skillFolderPath";

export const windowFileDropEvent = "windowFileDrop";

export function InstallFromFolder({ onPreview }: { onPreview: (request: SkillInstallRequest) => void }) {
  const t = useTranslate();
  const [ready, setReady] = useState(false);
  const [path, setPath] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [oneAtATime, setOneAtATime] = useState(false);
  const [picking, setPicking] = useState(false);
  const [pickerError, setPickerError] = useState<string | null>(null);

  const submit = (text: string) => {
    const check = validateSkillFolderPath(text);
    if (!check.ok) {
      setError(check.error);
      return;
    }
    setError(null);
    onPreview(check.request);
  };
  const submitRef = useRef(submit);
  submitRef.current = submit;

  useEffect(() => {
    const listen = hostListen();
    if (!listen) return;
    let mounted = true;
    let detach: (() => void) | undefined;
    listen<{ paths?: unknown }>(windowFileDropEvent, (event) => {
      const paths = event.payload?.paths;
      if (!mounted || !Array.isArray(paths)) return;
      const first: unknown = paths[0];
      if (typeof first !== "string") return;
      setPath(first);
      setError(null);
      setOneAtATime(paths.length > 1);
      submitRef.current(first);
    }).then(
      (unlisten) => {
        if (!mounted) {
          unlisten();
          return;
        }
        detach = unlisten;
        setReady(true);
      },
      () => undefined,
    );
    return () => {
      mounted = false;
      detach?.();
    };
  }, [submitRef]);

  const chooseFolder = async () => {
    setError(null);
    setOneAtATime(false);
    setPickerError(null);
    setPicking(true);
    try {
      const { openDialog, chosenPath } = await import("../../runtime-client/openDialog");
      const chosen = chosenPath(await openDialog({ directory: true, multiple: false, title: t("screens.installFromSource.chooseFolderDialogTitle") }));
      if (chosen !== null) {
        setPath(chosen);
        submit(chosen);
      }
    } catch (failure) {
      setPickerError(errorText(failure));
    }
    setPicking(false);
  };

  return (
    <div className="flex flex-col gap-2">
      <SectionHeading>{t("screens.installFromSource.localFolderHeading")}</SectionHeading>
      <div
        data-testid="skill-drop-area"
        className="flex min-h-[300px] flex-col items-center justify-center gap-3 rounded-[14px] border-2 border-dashed border-line-strong bg-surface p-6 text-center"
      >
        <p className="m-0 text-[15px] font-medium text-text">
          {ready ? t("screens.installFromSource.dropReadyText") : t("screens.installFromSource.chooseFolderText")}
        </p>
        <p className="m-0 max-w-[460px] text-[12px] text-muted">{t("screens.installFromSource.folderHint")}</p>
        <button type="button" className="primary" disabled={picking} onClick={() => void chooseFolder()}>
          {picking ? t("screens.installFromSource.openingEllipsis") : t("screens.installFromSource.chooseFolderButton")}
        </button>
        {path !== "" ? (
          <span title={path} className="max-w-full truncate font-mono text-[12px] text-text-2">
            {truncateText(path, 72)}
          </span>
        ) : null}
      </div>
      {!ready ? (
        <div className="flex gap-2">
          <input
            className={`${fieldClass} min-w-0 flex-1 font-mono`}
            value={path}
            placeholder={t("screens.installFromSource.pathPlaceholder")}
            aria-label={t("screens.installFromSource.pathPlaceholder")}
            onChange={(e) => {
              setPath(e.target.value);
              setError(null);
            }}
          />
          <button type="button" onClick={() => submit(path)}>
            {t("screens.installFromSource.previewButton")}
          </button>
        </div>
      ) : null}
      {oneAtATime ? <p className="m-0 text-[13px] text-warn">{t("screens.installFromSource.oneSkillAtATime")}</p> : null}
      {pickerError !== null ? (
        <p className="m-0 text-[13px] text-danger">
          {t("screens.installFromSource.pickerErrorBefore")}
          {pickerError}
          {t("screens.installFromSource.pickerErrorAfter")}
        </p>
      ) : null}
      {error !== null ? (
        <p role="alert" className="m-0 text-[13px] text-danger">
          {error}
        </p>
      ) : null}
      <p className="m-0 text-[12px] text-muted">
        {t("screens.installFromSource.thisInstallsAPrefix")} {t("screens.shared.userSkillGrantNote")}
      </p>
    </div>
  );
}

