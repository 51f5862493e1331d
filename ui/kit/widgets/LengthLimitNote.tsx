// Under a field that stops taking characters at its limit: says why, once the text has reached it, so
// typing that goes nowhere is never silent.

import { useTranslate } from "../i18n";

export function LengthLimitNote({ text, max }: { text: string | undefined; max: number }) {
  const t = useTranslate();
  if ((text ?? "").length < max) return null;
  return <span className="text-[12px] text-warn">{t("agentConfig.config.agentNameLimit", { n: max })}</span>;
}
