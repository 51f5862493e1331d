import { formatShortDate, formatTime, truncateText } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { parseEvidenceRef, queryTextOf } from "./evidence";
import { ExternalLink } from "./ExternalLink";
import { firstHttpUrl, linkText } from "./links";
import { sourceCallLabel } from "./sourceCalls";

function timeText(at: string): string {
  return Number.isNaN(new Date(at).getTime()) ? at : `${formatShortDate(at)} ${formatTime(at)}`;
}

/** One evidence string of a judgment: a link, a quoted query, or the plain citation text. */
export function EvidenceRef({ value }: { value: string }) {
  const t = useTranslate();
  const parts = parseEvidenceRef(value);

  if (!parts) {
    const url = firstHttpUrl(value);
    if (!url) return <span>{value}</span>;
    const text = value === url ? truncateText(linkText(url), 64) : truncateText(value, 64);
    return <ExternalLink url={url} text={text} hint={value} />;
  }

  const label = sourceCallLabel(t, parts);
  const when = timeText(parts.at);
  if (parts.detail === undefined) return null;
  const url = firstHttpUrl(parts.detail);
  if (url) return <ExternalLink url={url} text={truncateText(linkText(url), 56)} hint={[label, url, when].join(" · ")} />;
  const query = queryTextOf(parts.detail);
  if (query === undefined) return null;
  return <span title={[label, `“${query}”`, when].join(" · ")}>“{truncateText(query, 40)}”</span>;
}
