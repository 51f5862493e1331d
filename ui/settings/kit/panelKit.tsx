// Small pieces the settings panels share: field and card looks, the indeterminate bar, and the guard
// that drops answers arriving after unmount or after a newer request of the same kind.

import { useEffect, useMemo, useRef, type ReactNode } from "react";
import { mergeClasses } from "../../kit/cn";

export { errorText } from "../../kit";

export const fieldClass =
  "rounded-[8px] border border-line-strong bg-surface px-2.5 py-1.5 text-[13px] text-text placeholder:text-muted disabled:opacity-60";
export const labelClass = "flex flex-col gap-1 text-[12px] text-text-2";
export const linkButtonClass =
  "border-0 bg-transparent p-0 text-[13px] text-accent underline shadow-none hover:bg-transparent hover:shadow-none";

export function Card({ children, className }: { children?: ReactNode; className?: string }) {
  return <div className={mergeClasses("rounded-[12px] border border-line bg-surface p-3.5 shadow-card", className)}>{children}</div>;
}

export function PanelTitle({ title, help }: { title: string; help: ReactNode }) {
  return (
    <div className="mb-2 flex items-center">
      <h1 className="text-[20px] text-text">{title}</h1>
      {help}
    </div>
  );
}

/** A 6 px track with a bar a third as wide sliding across it. */
export function IndeterminateBar() {
  return (
    <div role="progressbar" aria-busy="true" className="h-[6px] w-full overflow-hidden rounded-full bg-surface-2">
      <div className="indeterminate-bar h-full w-1/3 rounded-full bg-accent" />
    </div>
  );
}

export type RequestTurns = {
  /** Starts a request of a kind; the answer may be applied while the returned check holds. */
  begin(kind: string): () => boolean;
  /** True while the component is mounted. */
  alive(): boolean;
};

/** Answers of a request are applied only while mounted and only for the newest request of its kind. */
export function useRequestTurns(): RequestTurns {
  const mounted = useRef(true);
  const turns = useRef(new Map<string, number>());
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return useMemo(
    () => ({
      begin(kind) {
        const turn = (turns.current.get(kind) ?? 0) + 1;
        turns.current.set(kind, turn);
        return () => mounted.current && turns.current.get(kind) === turn;
      },
      alive: () => mounted.current,
    }),
    [],
  );
}

/** Runs tasks one after another, so a read-and-write round never overlaps the previous one. */
export function useSerialQueue(): <T>(task: () => Promise<T>) => Promise<T> {
  const tail = useRef<Promise<unknown>>(Promise.resolve());
  return useMemo(
    () =>
      <T,>(task: () => Promise<T>) => {
        const run = tail.current.then(task, task);
        tail.current = run.catch(() => undefined);
        return run;
      },
    [],
  );
}
