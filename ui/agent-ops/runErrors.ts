// Raw model and network error texts turned into a few plain explanations; the first matching class
// wins and anything unrecognised is the generic class.

import { translate, type CatalogKey } from "../kit/i18n";

const outOfCredit = /out of credit|insufficient[ _](quota|balance|credit)|quota|credit balance|billing|arrears|余额|额度|欠费/;

const classes: [RegExp, CatalogKey][] = [
  [outOfCredit, "components2.runRow.errorOutOfCredit"],
  [/api.?key|x-api-key|unauthorized|forbidden|invalid token|authentication/, "components2.runRow.errorCredentialRejected"],
  [/content.?filter|content_policy|data_inspection|responsibleaipolicy/, "components2.runRow.errorContentFiltered"],
  [/enotfound|econnrefused|econnreset|eai_again|getaddrinfo|fetch failed|socket hang up|network|certificate/, "components2.runRow.errorNetworkUnreachable"],
  [/timeout|timed out|etimedout|no data for/, "components2.runRow.errorTimedOut"],
];

export function runErrorClassKey(text: string): CatalogKey {
  const lower = text.toLowerCase();
  return classes.find(([pattern]) => pattern.test(lower))?.[1] ?? "components2.runRow.errorGeneric";
}

/** The plain explanation of a run's error text, in the current locale. */
export function classifyRunError(text: string): string {
  return translate(runErrorClassKey(text));
}

export function isOutOfCreditText(text: string): boolean {
  return outOfCredit.test(text.toLowerCase());
}

/** 1,234 → "1.2k"; below 1,000 the plain digits. */
export function formatTokenCount(n: number): string {
  return n >= 1000 ? `${(n / 1000).toFixed(1)}k` : String(n);
}
