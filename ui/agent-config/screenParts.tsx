// Pieces the agent configuration screens share: warning lines and the small paper badge.

import { useTranslate } from "../kit/i18n";
import { configWarningText, type ConfigWarning } from "./configWarnings";

export function ConfigWarningLines({ warnings }: { warnings: readonly ConfigWarning[] }) {
  const t = useTranslate();
  if (warnings.length === 0) return null;
  return (
    <div className="flex flex-col gap-1">
      {warnings.map((warning, i) => (
        <p key={i} className="m-0 text-[13px] text-warn">
          {configWarningText(warning, t)}
        </p>
      ))}
    </div>
  );
}

export function PaperBadge() {
  const t = useTranslate();
  return (
    <span className="inline-flex items-center rounded-full bg-accent-weak px-1.5 py-px text-[10px] font-bold uppercase tracking-[0.5px] text-accent">
      {t("agentConfig.newAgent.paperBadge")}
    </span>
  );
}
