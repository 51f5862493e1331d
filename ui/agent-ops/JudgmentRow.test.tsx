import { render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { evidenceSourceId } from "../runtime-client/endpoints";
import type { Judgment } from "../runtime-client/types";
import { setLocale } from "../kit/i18n";
import { isDisplayableEvidence, parseEvidenceRef } from "./evidence";
import { judgmentKey, JudgmentRow } from "./JudgmentRow";

beforeEach(() => setLocale("en"));

const judgment = (over: Partial<Judgment>): Judgment => ({
  marketId: "0xmarket",
  question: "Will the Fed cut in March?",
  verdict: "open",
  priceAtJudgment: 0.42,
  probability: 0.55,
  judgedAt: Date.now() - 5_000,
  ...over,
});

describe("evidence strings", () => {
  it.each([
    ["web.fetch — https://www.reuters.com/x [news] @2026-12-15T10:00:00Z", { tool: "web.fetch", detail: "https://www.reuters.com/x", source: "news", at: "2026-12-15T10:00:00Z" }, true],
    ["web.search — {\"query\":\"fed cut\"} [news] @yesterday", { tool: "web.search", detail: '{"query":"fed cut"}', source: "news", at: "yesterday" }, true],
    ["web.search — {\"limit\":5} [news] @yesterday", { tool: "web.search", detail: '{"limit":5}', source: "news", at: "yesterday" }, false],
    ["lookup — [wiki] @now", { tool: "lookup", source: "wiki", at: "now" }, false],
    ["lookup — fed minutes [wiki] @now", { tool: "lookup", detail: "fed minutes", source: "wiki", at: "now" }, true],
    ["a plain citation", undefined, true],
  ])("%s", (value, parts, displayable) => {
    expect(parseEvidenceRef(value)).toEqual(parts);
    expect(isDisplayableEvidence(value)).toBe(displayable);
  });

  it("builds the judgment key", () => {
    expect(judgmentKey({ marketId: "m", judgedAt: 5 })).toBe("j:m:5");
  });
});

describe("JudgmentRow", () => {
  it("shows verdict, price line and reason", () => {
    render(<JudgmentRow judgment={judgment({ reason: "Futures price a cut." })} />);
    expect(screen.getByText("traded")).toBeInTheDocument();
    expect(screen.getByText("yes 0.42 · est. 55%")).toBeInTheDocument();
    expect(screen.getByText("Futures price a cut.")).toBeInTheDocument();
  });

  it("falls back to evidence when no citation is displayable, with its label and link", () => {
    const citations = ['web.search — {"limit":5,"note":"query"} [news] @yesterday'];
    const evidence = [`web.search — https://www.bls.gov/cpi [${evidenceSourceId}] @yesterday`];
    render(<JudgmentRow judgment={judgment({ verdict: "pass", citations, evidence })} />);
    expect(screen.getByText("no trade")).toBeInTheDocument();
    expect(screen.getByText("sources:")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "bls.gov/cpi ↗" })).toHaveAttribute(
      "title",
      "Searched the web · https://www.bls.gov/cpi · yesterday",
    );
  });

  it("always shows a plain citation and quotes a query with its time", () => {
    const citations = ["Fed minutes, p. 4", 'web.search — {"q":"march cut odds"} [news] @2026-12-15T10:00:00Z'];
    render(<JudgmentRow judgment={judgment({ citations })} />);
    expect(screen.getByText("cited:")).toBeInTheDocument();
    expect(screen.getByText("Fed minutes, p. 4")).toBeInTheDocument();
    const query = screen.getByText("“march cut odds”");
    expect(query.getAttribute("title")).toMatch(/^Searched news · “march cut odds” · Dec 15 \d+:00 [AP]M$/);
  });
});
