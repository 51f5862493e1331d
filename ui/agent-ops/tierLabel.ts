import type { TranslateFn } from "../kit/i18n";

/** The run-mode label: only "manual" is Copilot. */
export function tierLabel(t: TranslateFn, mode: string): string {
  return t(mode === "manual" ? "agentRun.overview.tierCopilot" : "agentRun.overview.tierAuto");
}
