// The three data consents of the first run, grouped under the legal document each belongs to. The boxes
// only hold the answers; CONTINUE records them in the settings' consent store.

import { useState } from "react";
import { useLocale, useTranslate } from "../../kit/i18n";
import { consentDocGroups, type ConsentId, type LegalDocId, legalDocFor, LegalDocDialog } from "../../settings";

export type ConsentAnswers = Record<ConsentId, boolean>;

export const allConsentsGranted: ConsentAnswers = { improveHarness: true, modelResearch: true, publicLeaderboard: true };

export function ConsentChecklist({ answers, onChange, linkClass }: { answers: ConsentAnswers; onChange: (next: ConsentAnswers) => void; linkClass: string }) {
  const t = useTranslate();
  const locale = useLocale();
  const [viewed, setViewed] = useState<LegalDocId | null>(null);
  return (
    <fieldset className="m-0 flex flex-col gap-1.5 border-0 p-0">
      <legend className="mb-1 text-[12px] font-semibold text-text">{t("legal.heading")}</legend>
      {consentDocGroups.map((group) => (
        <div key={group.doc} className="flex flex-col gap-1">
          <button type="button" title={t("legal.view")} className={linkClass + " self-start"} onClick={() => setViewed(group.doc)}>
            {legalDocFor(group.doc, locale).title}
          </button>
          {group.rows.map((item) => (
            <label key={item.id} htmlFor={`consent-${item.id}`} className="flex items-center gap-2 pl-1 text-[12px] text-text-2">
              <input
                id={`consent-${item.id}`}
                type="checkbox"
                checked={answers[item.id]}
                onChange={(e) => onChange({ ...answers, [item.id]: e.target.checked })}
              />
              {t(item.labelKey)}
            </label>
          ))}
        </div>
      ))}
      <LegalDocDialog doc={viewed} onClose={() => setViewed(null)} />
    </fieldset>
  );
}
