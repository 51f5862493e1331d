// The structured block of a tool call, for the tools that have one. It is called as a function, not
// mounted, so that "nothing to show" (null) reaches the caller, which then shows the raw input and output.

import type { ReactElement, ReactNode } from "react";
import { formatAmount, formatProbability, formatShortDate, formatUsd } from "../kit/format";
import { translate, keyGroup, type KeyUnder } from "../kit/i18n";
import { MarketLink } from "../kit/widgets";
import { ExternalLink } from "./ExternalLink";
import { firstHttpUrl, linkText } from "./links";
import { asObject, firstArrayOf, normalizeToolName, numberField, textField } from "./readers";
import { ResearchResultsList } from "./ResearchResults";
import { accountBalanceAmount, type ToolCallLike } from "./toolSummaries";
import { LabelValue, PnlAmount } from "./traceAtoms";

const labelKey = keyGroup("components2.toolCallDetail");
const label = (name: KeyUnder<"components2.toolCallDetail">) => translate(labelKey(name));
const perShare = (price: number) => translate("components2.toolCallDetail.perShare", { price: formatAmount(price) });
const shareCount = new Intl.NumberFormat(undefined, { maximumFractionDigits: 2 });

type Pair = [KeyUnder<"components2.toolCallDetail">, ReactNode | undefined];

function Pairs({ pairs }: { pairs: Pair[] }) {
  const shown = pairs.filter(([, value]) => value !== undefined);
  if (shown.length === 0) return null;
  return (
    <div className="flex flex-wrap gap-x-3 gap-y-1">
      {shown.map(([name, value]) => (
        <LabelValue key={name} label={label(name)} value={value} />
      ))}
    </div>
  );
}

const Block = ({ children }: { children: ReactNode }) => <div className="flex flex-col gap-1.5 text-[13px]">{children}</div>;
const Muted = ({ children }: { children: ReactNode }) => <div className="text-[13px] text-muted">{children}</div>;
const Note = ({ text }: { text: string }) => <p className="m-0 whitespace-pre-wrap">{text}</p>;
const Boxed = ({ children }: { children: ReactNode }) => (
  <div className="flex flex-col gap-1 rounded-[8px] border border-line bg-surface-2 px-2.5 py-2">{children}</div>
);

const money = (value: number | undefined) => (value !== undefined ? formatUsd(value) : undefined);
const price = (value: number | undefined) => (value !== undefined ? perShare(value) : undefined);

function positionItem(entry: Record<string, unknown>, key: number): ReactElement {
  const outcome = textField(entry, "outcome");
  const question = textField(entry, "question");
  const marketId = textField(entry, "marketId");
  const slug = textField(entry, "slug");
  const pnl = numberField(entry, "cashPnlUsd") ?? numberField(entry, "unrealizedPnlUsd");
  const shares = numberField(entry, "sharesHeld");
  const expiry = numberField(entry, "expiry");
  return (
    <Boxed key={key}>
      <div className="flex flex-wrap items-baseline gap-2">
        {outcome !== undefined ? <span className="font-mono">{outcome}</span> : null}
        <span className="min-w-0 flex-1">
          {question !== undefined && marketId !== undefined ? (
            <MarketLink question={question} slug={slug} marketId={marketId} />
          ) : (
            <span title={marketId}>{slug ?? marketId ?? "—"}</span>
          )}
        </span>
        {pnl !== undefined ? <PnlAmount value={pnl} /> : null}
      </div>
      <Pairs
        pairs={[
          ["labelShares", shares !== undefined ? shareCount.format(shares) : undefined],
          ["labelAvg", price(numberField(entry, "avgEntryPriceUsd"))],
          ["labelNow", price(numberField(entry, "currentPriceUsd"))],
          ["labelValue", money(numberField(entry, "currentValueUsd"))],
          ["labelExpires", expiry !== undefined ? formatShortDate(expiry) : undefined],
        ]}
      />
    </Boxed>
  );
}

function objectsOf(list: unknown[]): Record<string, unknown>[] {
  return list.map(asObject).filter((entry): entry is Record<string, unknown> => entry !== undefined);
}

const details: Record<string, (call: ToolCallLike) => ReactElement | null> = {
  position_list: ({ output }) => {
    const list = firstArrayOf(output, "positions");
    if (!list) return null;
    if (list.length === 0) return <Muted>{label("noOpenPositions")}</Muted>;
    const entries = objectsOf(list);
    if (entries.length === 0) return null;
    return <div className="flex flex-col gap-1.5 text-[13px]">{entries.map(positionItem)}</div>;
  },
  market_snapshot: ({ output }) => {
    const object = asObject(output);
    if (!object) return null;
    const question = textField(object, "question") ?? textField(object, "market", "question");
    const outcomes = (Array.isArray(object.outcomes) ? object.outcomes : []).flatMap((entry) => {
      const name = textField(entry, "name");
      const p = numberField(entry, "price");
      return name !== undefined && p !== undefined ? [`${name} ${formatAmount(p)} (≈${formatProbability(p)})`] : [];
    });
    if (question === undefined && outcomes.length === 0) return null;
    return (
      <Block>
        {question !== undefined ? <div className="font-semibold">{question}</div> : null}
        {outcomes.length > 0 ? <div className="font-mono">{outcomes.join(" · ")}</div> : null}
      </Block>
    );
  },
  market_list: ({ output }) => {
    const list = firstArrayOf(output, "markets", "candidates");
    if (!list) return null;
    if (list.length === 0) return <Muted>{label("noMarketsReturned")}</Muted>;
    const names = list.flatMap((entry) => {
      const name = textField(entry, "question") ?? textField(entry, "slug") ?? textField(entry, "id") ?? textField(entry, "marketId");
      return name !== undefined ? [name] : [];
    });
    if (names.length === 0) return null;
    return (
      <ul className="m-0 list-disc pl-5 text-[13px]">
        {names.map((name, i) => (
          <li key={i}>{name}</li>
        ))}
      </ul>
    );
  },
  market_judge: ({ input }) => {
    const verdict = textField(input, "verdict");
    const reason = textField(input, "reason");
    if (verdict === undefined && reason === undefined) return null;
    return (
      <Block>
        {verdict !== undefined ? (
          <div>
            <span className="text-muted">{label("labelVerdict")}</span>
            <span className="font-mono">{verdict}</span>
          </div>
        ) : null}
        {reason !== undefined ? <Note text={reason} /> : null}
      </Block>
    );
  },
  order_place: ({ input }) => {
    const object = asObject(input);
    if (!object) return null;
    const outcome = textField(object, "outcome");
    const size = numberField(object, "sizeUsd");
    const limit = numberField(object, "limitPriceUsd") ?? numberField(object, "priceUsd");
    const probability = numberField(object, "probability");
    const note = textField(object, "rationale") ?? textField(object, "reason");
    if (outcome === undefined && size === undefined && note === undefined) return null;
    return (
      <Block>
        <Pairs
          pairs={[
            ["labelOutcome", outcome],
            ["labelSize", money(size)],
            ["labelLimit", price(limit)],
            ["labelEst", probability !== undefined ? formatProbability(probability) : undefined],
          ]}
        />
        {note !== undefined ? <Note text={note} /> : null}
      </Block>
    );
  },
  order_list: ({ output }) => {
    const list = firstArrayOf(output, "orders");
    if (!list) return null;
    if (list.length === 0) return <Muted>{label("noRestingOrders")}</Muted>;
    const orders = objectsOf(list);
    if (orders.length === 0) return null;
    return (
      <div className="flex flex-col gap-1.5 text-[13px]">
        {orders.map((order, i) => {
          const name = textField(order, "question") ?? textField(order, "slug") ?? textField(order, "marketId");
          return (
            <Boxed key={i}>
              {name !== undefined ? <div>{name}</div> : null}
              <Pairs
                pairs={[
                  ["labelSide", textField(order, "side")],
                  ["labelOutcome", textField(order, "outcome")],
                  ["labelSize", money(numberField(order, "sizeUsd"))],
                  ["labelPrice", price(numberField(order, "priceUsd"))],
                  ["labelState", textField(order, "state") ?? textField(order, "status")],
                ]}
              />
            </Boxed>
          );
        })}
      </div>
    );
  },
  account_balance: ({ output }) => {
    const amount = accountBalanceAmount(output);
    if (amount === undefined) return null;
    return (
      <Block>
        <Pairs pairs={[["labelAvailable", formatUsd(amount)]]} />
      </Block>
    );
  },
  position_close: ({ input }) => {
    const object = asObject(input);
    if (!object) return null;
    const pairs: Pair[] = [
      ["labelOutcome", textField(object, "outcome")],
      ["labelMode", textField(object, "closeMode")],
      ["labelMarket", textField(object, "marketId")],
    ];
    if (pairs.every(([, value]) => value === undefined)) return null;
    return (
      <Block>
        <Pairs pairs={pairs} />
      </Block>
    );
  },
  research_search: ({ input, output }) => {
    const query = textField(input, "query");
    const results = ResearchResultsList(firstArrayOf(output, "results") ?? []);
    if (query === undefined && results === null) return null;
    return (
      <Block>
        {query !== undefined ? <p className="m-0 whitespace-pre-wrap">“{query}”</p> : null}
        {results}
      </Block>
    );
  },
  research_fetch: ({ input }) => {
    const url = textField(input, "url");
    if (url === undefined) return null;
    return (
      <Block>
        {firstHttpUrl(url) === url ? (
          <ExternalLink url={url} text={linkText(url)} hint={url} />
        ) : (
          <span className="break-all font-mono">{url}</span>
        )}
      </Block>
    );
  },
};

/** The block of a known tool, by normalised name; null for `order_cancel`, unknown tools and unusable data. */
export function ToolCallDetail(call: ToolCallLike): ReactElement | null {
  const name = normalizeToolName(call.tool);
  return Object.prototype.hasOwnProperty.call(details, name) ? details[name]!(call) : null;
}
