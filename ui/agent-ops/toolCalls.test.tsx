import { render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { evidenceSourceId } from "../runtime-client/endpoints";
import { translate, setLocale } from "../kit/i18n";
import { firstHttpUrl, linkText, stripHtml } from "./links";
import { asFiniteNumber, asText, firstArrayOf } from "./readers";
import { parseResponseResults, ResearchResultsList } from "./ResearchResults";
import { sourceCallLabel, sourceQueryOf } from "./sourceCalls";
import { ToolCallDetail } from "./ToolCallDetail";
import { summarizeRun, summarizeToolCall } from "./toolSummaries";
import { PnlAmount } from "./traceAtoms";

beforeEach(() => setLocale("en"));

describe("readers", () => {
  it.each([
    [asFiniteNumber, "5", undefined],
    [asFiniteNumber, Number.NaN, undefined],
    [asFiniteNumber, Infinity, undefined],
    [asFiniteNumber, 0, 0],
    [asText, "", undefined],
    [asText, "  ", "  "],
    [asText, 3, undefined],
  ] as const)("%o(%o) = %o", (read, value, expected) => {
    expect((read as (v: unknown) => unknown)(value)).toBe(expected);
  });

  it("takes a list itself or the first named key that holds one", () => {
    expect(firstArrayOf([1], "a")).toEqual([1]);
    expect(firstArrayOf({ a: "x", b: [2] }, "a", "b")).toEqual([2]);
    expect(firstArrayOf({ a: {} }, "a")).toBeUndefined();
    expect(firstArrayOf(null, "a")).toBeUndefined();
  });
});

const positions = (values: (number | undefined)[]) => ({ positions: values.map((v) => (v === undefined ? {} : { currentValueUsd: v })) });

describe("summarizeToolCall", () => {
  it.each([
    [{ tool: "market.snapshot", output: { market: { question: "Will it rain?" } } }, "Looked at a market — “Will it rain?”"],
    [{ tool: "market_snapshot", input: { marketId: "0x1234567890abcdef1234567890" } }, "Looked at market 0x1234567890abcdef12…"],
    [{ tool: "market.list", output: { candidates: [] } }, "Browsed the market list — 0 markets"],
    [{ tool: "market_list", output: [{}] }, "Browsed the market list — 1 market"],
    [{ tool: "market_list", output: "oops" }, "Browsed the market list"],
    [{ tool: "position.list", output: positions([10, 5.5]) }, "Checked open positions — 2 positions worth $15.5"],
    [{ tool: "position_list", output: positions([10, undefined]) }, "Checked open positions — 2 positions"],
    [{ tool: "position_list", output: positions([]) }, "Checked open positions — 0 positions"],
    [{ tool: "position_list", output: positions([0.1, 0.2]) }, "Checked open positions — 2 positions worth $0.3"],
    [{ tool: "account.balance", output: { balanceUsd: "9", cashUsd: 4 } }, "Checked the account balance — $4 available"],
    [{ tool: "order_list", output: { orders: [{}] } }, "Checked resting orders — 1 open order"],
    [{ tool: "order.place", input: { outcome: "YES", sizeUsd: "5" } }, "Proposed an order"],
    [{ tool: "order_place", input: { outcome: "YES", sizeUsd: 5 } }, "Proposed a BUY — $5 on YES"],
    [{ tool: "order_place", input: { outcome: "NO", sizeUsd: 2.5, probability: 0.62 } }, "Proposed a BUY — $2.5 on NO (est. 62%)"],
    [{ tool: "position.close", input: { outcome: "YES", closeMode: "all" } }, "Asked to close a position — YES, all"],
    [{ tool: "position_close", input: { closeMode: "all" } }, "Asked to close a position"],
    [{ tool: "order.cancel", input: 42 }, "Cancelled a resting order"],
    [{ tool: "market_judge", input: { verdict: "open" } }, "Judged a market — traded"],
    [{ tool: "market_judge", input: { verdict: "pass", reason: "thin book" } }, "Judged a market — no trade (thin book)"],
    [{ tool: "market_judge", input: { verdict: "hold" } }, "Judged a market — hold"],
    [{ tool: "market_judge", input: {} }, "Recorded a market judgment"],
    [{ tool: "research.search", input: { query: "fed march" } }, "Searched research sources — “fed march”"],
    [{ tool: "research_fetch", input: { url: "https://www.example.com/a" } }, "Fetched a page — www.example.com/a"],
    [{ tool: "research_fetch", input: null }, "Fetched a page"],
  ])("%o", (call, text) => {
    expect(summarizeToolCall(call)).toBe(text);
  });

  it("gives nothing for an unknown tool, even one named like an object method", () => {
    expect(summarizeToolCall({ tool: "wallet.sweep" })).toBeUndefined();
    expect(summarizeToolCall({ tool: "toString" })).toBeUndefined();
    expect(ToolCallDetail({ tool: "constructor" })).toBeNull();
  });

  it("never throws on any JSON value", () => {
    const odd: unknown[] = [undefined, null, 0, "x", [], {}, [null, 3, "a"], { positions: [null] }, { orders: "no" }, { outcomes: [1] }];
    const tools = ["market_list", "market_snapshot", "market_judge", "position_list", "order_list", "order_place", "order_cancel", "position_close", "account_balance", "research_search", "research_fetch"];
    for (const tool of tools) {
      for (const value of odd) {
        expect(() => summarizeToolCall({ tool, input: value, output: value })).not.toThrow();
        expect(() => render(<>{ToolCallDetail({ tool, input: value, output: value })}</>)).not.toThrow();
      }
    }
  });
});

describe("summarizeRun", () => {
  it("counts in order and leaves out zeros", () => {
    const run = {
      toolCalls: [{ tool: "market.snapshot" }, { tool: "market_snapshot" }, { tool: "order_place" }],
      sourceCalls: [],
      judgments: [{}],
      approvals: [],
      orderEvents: [{ kind: "placed" }, { kind: "cancelled" }],
    };
    expect(summarizeRun(run)).toBe("2 markets examined · 1 judgment · 1 order placed");
    expect(summarizeRun({ toolCalls: [], sourceCalls: [], judgments: [], approvals: [], orderEvents: [] })).toBeUndefined();
    expect(summarizeRun(null)).toBeUndefined();
  });
});

describe("links and text", () => {
  it.each([
    ["see https://a.example/x?y=1] more", "https://a.example/x?y=1"],
    ['"http://b.example/p" done', "http://b.example/p"],
    ["ftp://c.example", undefined],
    ["https:// broken", undefined],
  ])("firstHttpUrl(%s)", (text, url) => {
    expect(firstHttpUrl(text)).toBe(url);
  });

  it("link text drops the scheme and then www.", () => {
    expect(linkText("https://www.example.com/a")).toBe("example.com/a");
    expect(linkText("http://wwwx.io")).toBe("wwwx.io");
  });

  it("strips tags and decodes each entity once", () => {
    expect(stripHtml("<b>Fed</b> &amp; rates &#39;24 &#039;x&apos; &quot;q&quot; &lt;3 &amp;lt; a&nbsp;b")).toBe(
      "Fed & rates '24 'x' \"q\" <3 &lt; a b",
    );
  });
});

describe("source calls", () => {
  it.each([
    [{ tool: "source.halvorn_search", source: evidenceSourceId }, "Searched the web"],
    [{ tool: "web.search", source: "newsdesk" }, "Searched newsdesk"],
    [{ tool: "web_fetch", source: evidenceSourceId }, "Fetched a page"],
    [{ tool: "web.fetch", source: "gov" }, "Fetched from gov"],
    [{ tool: `source.${evidenceSourceId}`, source: evidenceSourceId }, "Consulted a source"],
    [{ tool: "lookup", source: "wiki" }, "Consulted wiki"],
  ])("%o", (call, label) => {
    expect(sourceCallLabel(translate, call)).toBe(label);
  });

  it.each([
    ["plain words", undefined],
    ['  {"q": "", "query": "fed cut"}', "fed cut"],
    ['{"limit": 5, "note": "the query key"}', undefined],
    ['{"q": 3, "text": "  "}', "  "],
    ['{"query": "fed \\"cut\\" mar', 'fed "cut" mar'],
    ['{"limit": 5, "search": "tail\\', "tail"],
    ['{"q": "", "term": "x\\u00e9y"', "xéy"],
    ['{"prompt": "bad \\x escape"', "bad \\x escape"],
    ['{"limit": 5', undefined],
  ])("sourceQueryOf(%s)", (detail, query) => {
    expect(sourceQueryOf(detail)).toBe(query);
  });
});

describe("detail blocks", () => {
  it("draws a snapshot's question and priced outcomes", () => {
    const output = { question: "Rain?", outcomes: [{ name: "Yes", price: 0.4 }, { name: "No", price: "0.6" }] };
    render(<>{ToolCallDetail({ tool: "market.snapshot", output })}</>);
    expect(screen.getByText("Rain?")).toBeInTheDocument();
    expect(screen.getByText("Yes 0.40 (≈40%)")).toBeInTheDocument();
  });

  it("needs an outcome, size or note for an order, and says so for empty lists", () => {
    expect(ToolCallDetail({ tool: "order_place", input: { limitPriceUsd: 0.4, probability: 0.5 } })).toBeNull();
    expect(ToolCallDetail({ tool: "order_cancel", input: {} })).toBeNull();
    render(<>{ToolCallDetail({ tool: "position_list", output: { positions: [] } })}</>);
    expect(screen.getByText("No open positions.")).toBeInTheDocument();
  });

  it("links only an http(s) fetch URL, with www. dropped", () => {
    const { unmount } = render(<>{ToolCallDetail({ tool: "research_fetch", input: { url: "https://www.example.com/a" } })}</>);
    expect(screen.getByRole("link", { name: "example.com/a ↗" })).toHaveAttribute("href", "https://www.example.com/a");
    unmount();
    render(<>{ToolCallDetail({ tool: "research_fetch", input: { url: "javascript:alert(1)" } })}</>);
    expect(screen.queryByRole("link")).not.toBeInTheDocument();
    expect(screen.getByText("javascript:alert(1)")).toBeInTheDocument();
  });

  it("shows a position's P&L and figures", () => {
    const output = { positions: [{ outcome: "YES", question: "Q?", marketId: "m1", sharesHeld: 1234.567, cashPnlUsd: -0.25, currentValueUsd: 3 }] };
    render(<>{ToolCallDetail({ tool: "position_list", output })}</>);
    expect(screen.getByText("-$0.25")).toHaveClass("text-danger");
    expect(screen.getByText("$3")).toBeInTheDocument();
  });
});

describe("research results", () => {
  it("strips HTML from titles and never links another scheme", () => {
    render(
      <>
        {ResearchResultsList([
          { url: "https://a.example", title: "<em>Fed</em> &amp; rates", snippet: "<p>cut</p>" },
          { link: "javascript:alert(1)", title: "bad" },
          { snippet: "no url or title" },
        ])}
      </>,
    );
    expect(screen.getByRole("link", { name: "Fed & rates ↗" })).toBeInTheDocument();
    expect(screen.getByText("bad").closest("a")).toBeNull();
    expect(screen.queryByText("no url or title")).not.toBeInTheDocument();
  });

  it.each(["[]", '{"results": []}', "not json", '{"items": [{"snippet": "x"}]}'])("gives none for %s", (body) => {
    expect(parseResponseResults(body)).toBeNull();
  });
});

describe("PnlAmount", () => {
  it("reads a near-zero value as a muted $0.00", () => {
    render(<PnlAmount value={-0.004} />);
    expect(screen.getByText("$0.00")).toHaveClass("text-muted");
  });
});
