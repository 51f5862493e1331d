// The state machine behind the settings' updates block, and the single start-up check behind the update
// banner and the sidebar link. One sequence counter is shared by checks and installations: an answer
// that arrives after a newer operation began changes nothing.

import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslate } from "../i18n";
import { errorText } from "..";
import {
  createUpdater,
  UpdateRestartError,
  updateFailureText,
  type UpdateFailure,
  type UpdateInfo,
  type UpdateService,
} from "./updater";

export type UpdaterState = {
  supported: boolean;
  current: string | null;
  checking: boolean;
  update: UpdateInfo | null;
  downloading: boolean;
  progress: number | null;
  installed: boolean;
  error: string | null;
  upToDate: boolean;
  check: () => void;
  install: () => void;
  relaunch: () => void;
};

function progressShare(done: number, total: number | null): number | null {
  if (total === null || !(total > 0)) return null;
  return Math.min(1, done / total);
}

export function useUpdater(service?: UpdateService): UpdaterState {
  useTranslate(); // the restart-failed text follows the locale
  const latest = service ?? createUpdater();
  const serviceRef = useRef(latest);
  serviceRef.current = latest;
  const seq = useRef(0);
  const installing = useRef(false);
  const [current, setCurrent] = useState<string | null>(null);
  const [checking, setChecking] = useState(false);
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  const [downloading, setDownloading] = useState(false);
  const [progress, setProgress] = useState<number | null>(null);
  const [installed, setInstalled] = useState(false);
  const [failure, setFailure] = useState<UpdateFailure | null>(null);
  const [upToDate, setUpToDate] = useState(false);

  const check = useCallback(() => {
    const svc = serviceRef.current;
    if (!svc || installing.current) return;
    const mine = ++seq.current;
    setChecking(true);
    setFailure(null);
    setUpToDate(false);
    svc.check().then(
      (answer) => {
        if (mine !== seq.current) return;
        setChecking(false);
        setUpdate(answer);
        setUpToDate(answer === null);
      },
      (reason: unknown) => {
        if (mine !== seq.current) return;
        setChecking(false);
        setFailure({ kind: "checkFailed", message: errorText(reason) });
      },
    );
  }, []);

  const updateRef = useRef(update);
  updateRef.current = update;

  const install = useCallback(() => {
    const svc = serviceRef.current;
    const offered = updateRef.current;
    // A second press while one installation runs would download and install the package twice.
    if (!svc || !offered || installing.current) return;
    const mine = ++seq.current;
    installing.current = true;
    setDownloading(true);
    setFailure(null);
    setProgress(null);
    offered
      .install((done, total) => {
        if (mine === seq.current) setProgress(progressShare(done, total));
      })
      .then(
        () => {
          installing.current = false;
          if (mine !== seq.current) return;
          setDownloading(false);
          setInstalled(true);
        },
        (reason: unknown) => {
          installing.current = false;
          if (mine !== seq.current) return;
          setDownloading(false);
          setFailure(
            reason instanceof UpdateRestartError
              ? { kind: "restartAfterInstallFailed", installReason: reason.installReason, restartReason: reason.restartReason }
              : { kind: "relayed", message: errorText(reason) },
          );
        },
      );
  }, []);

  const relaunch = useCallback(() => {
    const svc = serviceRef.current;
    if (!svc) return;
    svc.relaunch().catch((reason: unknown) => setFailure({ kind: "relayed", message: errorText(reason) }));
  }, []);

  // Only at mount: later checks are the user's.
  useEffect(() => {
    let alive = true;
    const svc = serviceRef.current;
    if (svc) {
      svc.currentVersion().then(
        (version) => {
          if (alive) setCurrent(version);
        },
        () => undefined,
      );
      check();
    }
    return () => {
      alive = false;
      seq.current += 1;
    };
  }, [check]);

  return {
    supported: latest !== undefined,
    current,
    checking,
    update,
    downloading,
    progress,
    installed,
    error: updateFailureText(failure),
    upToDate,
    check,
    install,
    relaunch,
  };
}

/** The version a start-up check offered, or null; checked once for the life of the caller. */
export function useAvailableUpdate(service?: UpdateService): string | null {
  const serviceRef = useRef(service ?? createUpdater());
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    const svc = serviceRef.current;
    if (!svc) return;
    let alive = true;
    svc.check().then(
      (answer) => {
        if (alive && answer) setVersion(answer.version);
      },
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, []);
  return version;
}
