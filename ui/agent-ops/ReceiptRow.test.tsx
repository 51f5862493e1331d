import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import type { OrderReceipt } from "../runtime-client/types";
import { setLocale } from "../kit/i18n";
import { estimatedShares, parseObjections, receiptKey } from "./receiptFacts";
import { ReceiptRow } from "./ReceiptRow";

beforeEach(() => setLocale("en"));

describe("parseObjections", () => {
  it.each([
    ["  edge too thin  ", { headline: "edge too thin", objections: [] }],
    ["advocate failed — objections: the book is thin", { headline: "advocate failed", objections: [{ body: "the book is thin" }] }],
    [
      "advocate failed — objections: Two issues. 1. **Thin** book at 0.4 2. **Stale** news",
      { headline: "advocate failed", lead: "Two issues.", objections: [{ title: "Thin", body: "book at 0.4" }, { title: "Stale", body: "news" }] },
    ],
    ["x — objections: 1. **Only title**", { headline: "x", objections: [{ title: "Only title", body: "" }] }],
    ["x — objections: **bold** free text", { headline: "x", objections: [{ body: "bold free text" }] }],
    ["x — objections: ", { headline: "x", objections: [] }],
  ])("%s", (reason, parsed) => {
    expect(parseObjections(reason)).toEqual(parsed);
  });
});

describe("estimatedShares", () => {
  it.each([
    [10, 0.33, 30.3],
    [0.58, 0.01, 58],
    [5, 0.5, 10],
    [1, 3, 0.33],
    [0, 0.5, undefined],
    [5, 0, undefined],
  ])("%d at %d", (size, price, shares) => {
    expect(estimatedShares(size, price)).toBe(shares);
  });

  it("keys a receipt by id, time and state", () => {
    expect(receiptKey({ clientOrderId: "c", at: 1, state: "blocked" })).toBe("c:1:blocked");
  });
});

const receipt = (over: Partial<OrderReceipt>): OrderReceipt => ({
  clientOrderId: "cid-0123456789abcdef",
  at: Date.now() - 60_000,
  state: "submitted",
  side: "BUY",
  outcome: "YES",
  sizeUsd: 10,
  priceUsd: 0.33,
  marketId: "0xmarket",
  question: "Will it rain?",
  ...over,
});

const factValue = (label: string) => screen.getByText(label).nextElementSibling?.textContent;

describe("ReceiptRow", () => {
  it("shows the asked facts, the share estimate and a reported no-fill", () => {
    render(<ReceiptRow receipt={receipt({ probability: 0.613 })} />);
    expect(screen.getByText("submitted")).toBeInTheDocument();
    expect(factValue("amount")).toBe("$10");
    expect(factValue("price")).toBe("0.33/share");
    expect(factValue("shares")).toBe("≈30.3");
    expect(factValue("filled")).toBe("none reported");
    expect(factValue("agent est.")).toBe("61%");
    expect(screen.getByText("LIVE · Polymarket")).toBeInTheDocument();
    expect(screen.getByText("receipt cid-012345…")).toBeInTheDocument();
  });

  it.each([
    [{ side: "SELL" as const }, "none — killed", false],
    [{ orderType: "FAK" }, "none — killed", true],
    [{ filledShares: 16.123, filledAvgPriceUsd: 0.62 }, "16.12 @ 0.62 avg", true],
  ])("fill of %o", (over, filled, withShares) => {
    render(<ReceiptRow receipt={receipt(over)} />);
    expect(factValue("filled")).toBe(filled);
    expect(screen.queryByText("shares") !== null).toBe(withShares);
  });

  it("reads the venue's status with shares", () => {
    render(<ReceiptRow receipt={receipt({ venue: "paper" })} venueOutcome={{ orderId: "v", state: "filled", sharesFilled: 16.12, sharesTotal: 16.12 }} />);
    expect(factValue("at venue")).toBe("filled 16.12/16.12");
    expect(screen.getByText("PAPER")).toBeInTheDocument();
  });

  it("prefixes only the first of two gate reasons and toggles the objections", async () => {
    render(
      <ReceiptRow
        receipt={receipt({ state: "blocked", gateReasons: ["edge below 2%", "advocate failed — objections: 1. **Thin** book"] })}
      />,
    );
    expect(screen.getByText("gate refused: edge below 2%")).toBeInTheDocument();
    expect(screen.getByText("advocate failed")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Objections (1)" }));
    expect(within(screen.getByRole("list")).getByText("Thin")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Hide objections" })).toBeInTheDocument();
  });

  it("words the market-cap failure and keeps the raw text as tooltip", () => {
    render(<ReceiptRow receipt={receipt({ state: "failed", error: "Enabled market cap reached (50)" })} />);
    const line = screen.getByText(/^failed: the venue's cap/);
    expect(line).toHaveAttribute("title", "Enabled market cap reached (50)");
  });

  it("opens the reasoning and shows the no-trace label", async () => {
    render(<ReceiptRow receipt={receipt({ rationale: "Line one\nLine two", replay: true })} traceUnavailable onViewTrace={() => {}} />);
    await userEvent.click(screen.getByRole("button", { name: "Why this order?" }));
    expect(screen.getByText(/Line one/)).toHaveClass("whitespace-pre-wrap");
    expect(screen.getByText("no trace")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "View trace" })).not.toBeInTheDocument();
    expect(screen.getByText("replayed")).toBeInTheDocument();
  });
});
