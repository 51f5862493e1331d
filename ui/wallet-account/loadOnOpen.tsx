// What the profile dialog reads afresh on each opening, and how a value still loading or failed is shown.

import { useEffect, useState, type ReactNode } from "react";
import { errorText } from "../kit";

/** A value read once per opening: nothing yet, the answer, or the failure text. */
type Loaded<T> = { state: "loading" } | { state: "ok"; value: T } | { state: "failed"; error: string };

export const profileRowClass = "flex items-center gap-3 text-[13px]";
export const profileLabelClass = "w-[110px] shrink-0 text-muted";

/** "…" while loading, "—" after a failure (its text as the hover title), else the value. */
export function LoadedValue<T>({ loaded, children }: { loaded: Loaded<T>; children: (value: T) => ReactNode }) {
  if (loaded.state === "loading") return <span className="text-muted">…</span>;
  if (loaded.state === "failed")
    return (
      <span className="text-muted" title={loaded.error}>
        —
      </span>
    );
  return <>{children(loaded.value)}</>;
}

/** Runs one read per opening and drops an answer that arrives after the dialog closed or reopened. */
export function useLoadOnOpen<T>(open: boolean, read: () => Promise<T>): [Loaded<T>, (next: Loaded<T>) => void] {
  const [loaded, setLoaded] = useState<Loaded<T>>({ state: "loading" });
  useEffect(() => {
    if (!open) return;
    let live = true;
    setLoaded({ state: "loading" });
    read().then(
      (value) => live && setLoaded({ state: "ok", value }),
      (reason: unknown) => live && setLoaded({ state: "failed", error: errorText(reason) }),
    );
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
  return [loaded, setLoaded];
}

