// The venue's market list, read every minute. Only `question` is sure in a market record; every other
// field is read tolerantly and left out when it is missing or of another type.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { Market } from "../runtime-client/types";
import { formatAmount, formatCompact, formatShortDate } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { usePolling } from "../kit/usePolling";
import { EmptyState, ListSkeleton, MarketLink, VenueChip } from "../kit/widgets";
import { asFiniteNumber, asText, textField } from "./readers";

export type MarketsScreenProps = { client: SidecarClient };

type MarketView = {
  key: string;
  marketId: string;
  question: string;
  slug?: string;
  eventTitle?: string;
  shortTitle?: string;
  venue: string;
  outcomes: { name: string; price: number }[];
  volumeUsd?: number;
  endsAt?: string | number;
};

export function marketView(market: Market, index: number): MarketView {
  const marketId = textField(market, "marketId") ?? textField(market, "id") ?? textField(market, "conditionId") ?? "";
  const outcomes = (Array.isArray(market.outcomes) ? market.outcomes : []).flatMap((entry) => {
    const name = textField(entry, "name");
    const price = asFiniteNumber((entry as { price?: unknown } | null)?.price);
    return name !== undefined && price !== undefined ? [{ name, price }] : [];
  });
  const end = asText(market.endDate) ?? asFiniteNumber(market.endDate);
  return {
    key: marketId || `market-${index}`,
    marketId,
    question: typeof market.question === "string" ? market.question : String(market.question ?? ""),
    slug: textField(market, "slug"),
    eventTitle: textField(market, "eventTitle"),
    shortTitle: textField(market, "shortTitle"),
    venue: textField(market, "venue") ?? "polymarket",
    outcomes,
    volumeUsd: asFiniteNumber(market.volumeUsd) ?? asFiniteNumber(market.volume),
    endsAt: end !== undefined && !Number.isNaN(new Date(end).getTime()) ? end : undefined,
  };
}

export function MarketsScreen({ client }: MarketsScreenProps) {
  const t = useTranslate();
  const { data, error } = usePolling(() => client.listMarkets(null), 60_000, [client]);
  const markets = Array.isArray(data) ? data.map(marketView) : null;

  return (
    <section className="mx-auto flex w-full max-w-4xl flex-col gap-3 p-6" data-screen="markets">
      <h2 className="m-0 font-display text-xl font-semibold text-text">{t("shell.route.markets")}</h2>
      {error !== null ? (
        <p role="alert" className="m-0 text-[13px] text-danger">
          {error}
        </p>
      ) : null}
      {markets === null ? (
        error === null ? <ListSkeleton rows={3} /> : null
      ) : markets.length === 0 ? (
        <EmptyState>{t("screens.markets.empty")}</EmptyState>
      ) : (
        <ul className="m-0 flex list-none flex-col gap-2 p-0">
          {markets.map((market) => (
            <li key={market.key} className="flex flex-col gap-1.5 rounded-[12px] border border-line bg-surface px-3.5 py-3">
              <div className="flex items-start justify-between gap-3 text-[14px]">
                <MarketLink
                  question={market.question}
                  slug={market.slug}
                  marketId={market.marketId}
                  venue={market.venue}
                  eventTitle={market.eventTitle}
                  shortTitle={market.shortTitle}
                />
                <VenueChip venue={market.venue} />
              </div>
              {market.outcomes.length > 0 ? (
                <div className="flex flex-wrap gap-x-3 gap-y-1 font-mono text-[12px]">
                  {market.outcomes.map((outcome, i) => (
                    <span key={i} className="whitespace-nowrap">
                      <span className="text-text-2">{outcome.name}</span> {formatAmount(outcome.price)}
                    </span>
                  ))}
                </div>
              ) : null}
              {market.volumeUsd !== undefined || market.endsAt !== undefined ? (
                <div className="flex flex-wrap gap-x-3 text-[12px] text-muted">
                  {market.volumeUsd !== undefined ? <span>{t("screens.markets.volume", { amount: `$${formatCompact(market.volumeUsd)}` })}</span> : null}
                  {market.endsAt !== undefined ? <span>{t("screens.markets.ends", { date: formatShortDate(market.endsAt) })}</span> : null}
                </div>
              ) : null}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
