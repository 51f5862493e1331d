import { render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { setLocale } from "../kit/i18n";
import { MarketsScreen } from "./MarketsScreen";

beforeEach(() => setLocale("en"));

const clientWith = (listMarkets: () => Promise<unknown>) => ({ listMarkets: vi.fn(listMarkets) }) as unknown as SidecarClient & { listMarkets: ReturnType<typeof vi.fn> };

describe("MarketsScreen", () => {
  it("lists markets, reading every field but the question tolerantly", async () => {
    const client = clientWith(async () => [
      {
        marketId: "0xfed",
        question: "Will the Fed cut in June?",
        slug: "fed-cut-june",
        venue: "paper",
        outcomes: [{ name: "Yes", price: 0.41 }, { name: "No", price: "0.59" }, null],
        volumeUsd: 1_820_000,
        endDate: "2027-01-25T00:00:00Z",
      },
      { question: "Bare market", outcomes: "n/a", volumeUsd: "big", endDate: "soon" },
    ]);
    render(<MarketsScreen client={client} />);
    expect(await screen.findByRole("link", { name: "Will the Fed cut in June? ↗" })).toBeInTheDocument();
    expect(client.listMarkets).toHaveBeenCalledWith(null);
    expect(screen.getByText("PAPER")).toBeInTheDocument();
    expect(screen.getByText("Yes")).toBeInTheDocument();
    expect(screen.queryByText("No")).not.toBeInTheDocument();
    expect(screen.getByText("Volume $1.8M")).toBeInTheDocument();
    expect(screen.getByText(/^Ends Jan 2[45]$/)).toBeInTheDocument();
    expect(screen.getByText("Bare market")).toBeInTheDocument();
    expect(screen.getByText("LIVE · Polymarket")).toBeInTheDocument();
    expect(screen.getAllByText(/^Ends/)).toHaveLength(1);
  });

  it.each([
    ["an empty list", async () => [], /No markets to show/],
    ["a failure", async () => Promise.reject(new Error("venue offline")), /venue offline/],
  ])("shows %s", async (_, answer, text) => {
    render(<MarketsScreen client={clientWith(answer)} />);
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it("shows a skeleton while loading", () => {
    render(<MarketsScreen client={clientWith(() => new Promise(() => {}))} />);
    expect(screen.getByRole("list", { name: "Loading" })).toBeInTheDocument();
  });
});
