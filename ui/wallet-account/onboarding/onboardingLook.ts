// The buttons of the first-run card, shared by its steps.

export const primaryButton =
  "shrink-0 whitespace-nowrap rounded-[8px] bg-accent px-4 py-2 text-[13px] font-semibold tracking-wide text-on-accent hover:bg-accent-hover disabled:opacity-60";
export const secondaryButton =
  "rounded-[8px] border border-line-strong bg-surface-2 px-3 py-1.5 text-[13px] text-text hover:bg-surface disabled:opacity-60";
export const linkButton = "border-0 bg-transparent p-0 text-left text-[12px] text-accent hover:underline disabled:opacity-50 disabled:no-underline";
