import { dropBidiControls } from "../bidi";
import { marketPageUrl, truncateText } from "../format";
import { openExternal } from "./openExternal";

export type MarketLinkProps = {
  marketId: string;
  question?: string | null;
  slug?: string | null;
  venue?: string | null;
  eventTitle?: string | null;
  shortTitle?: string | null;
};

const same = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export function MarketLink({ marketId, question, slug, venue, eventTitle, shortTitle }: MarketLinkProps) {
  // Titles come from the venue through the runtime: shown without the controls that could reorder them.
  const main = dropBidiControls((eventTitle && shortTitle ? shortTitle : question) || truncateText(marketId, 40));
  const event = eventTitle ? dropBidiControls(eventTitle) : undefined;
  const eventLine = event && !same(event, main) ? event : undefined;
  const href = marketPageUrl(venue, slug);

  const title = href ? (
    <a
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      title={marketId}
      onClick={(event) => openExternal(href, event)}
      className="text-accent no-underline hover:underline"
    >
      <bdi>{main}</bdi> ↗
    </a>
  ) : (
    <bdi title={marketId}>{main}</bdi>
  );

  if (!eventLine) return title;
  return (
    <span className="flex min-w-0 flex-col">
      <bdi title={eventLine} className="truncate text-[11px] text-text-2">
        {eventLine}
      </bdi>
      {title}
    </span>
  );
}
