import type { ReactNode } from "react";
import { mergeClasses } from "../kit/cn";

/** A small borderless accent-coloured button that reads like a link: toggles and the trace link. */
export function TextButton({ onClick, children, className }: { onClick: () => void; children: ReactNode; className?: string }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className={mergeClasses(
        "self-start whitespace-nowrap border-0 bg-transparent p-0 text-[12px] text-accent shadow-none hover:bg-transparent hover:underline",
        className,
      )}
    >
      {children}
    </button>
  );
}
