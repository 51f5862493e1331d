import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { mockAgentTemplate } from "../runtime-client/mock/agents";
import { mockTopicDomains } from "../runtime-client/mock/topicFixtures";
import { TopicsScreen } from "./TopicsScreen";
import { agentListRuntime, agentRecord } from "./testing";

function topicsRuntime() {
  return agentListRuntime([agentRecord("agent-1", { walletIndex: 0 })], {
    "auth.list": () => [],
    "config.getWalletAssignments": () => [],
    "wallet.status": () => ({ hasWallet: true, unlocked: true, backedUp: true }),
    // The template offers wallet 0 again, which agent-1 holds.
    "config.agentTemplate": (p) => mockAgentTemplate(p.agentId, 0, p.venue),
    "topics.domains": (p) => mockTopicDomains.filter((d) => p.domains.includes(d.slug)),
    "config.getPaper": () => ({ baseUrl: "https://paper" }),
    "paper.register": () => null,
  });
}

describe("TopicsScreen", () => {
  it("starts with politics and crypto; unselecting both disables the start and shows the empty summary", async () => {
    render(<TopicsScreen client={topicsRuntime().client} navigate={vi.fn()} />);
    const politics = await screen.findByRole("button", { name: "Politics" });
    const crypto = screen.getByRole("button", { name: "Crypto" });
    expect(politics).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByText(/^Topics: politics, crypto\./)).toBeInTheDocument();
    expect(screen.getByText("position limit Unlimited · daily orders Unlimited")).toBeInTheDocument();
    fireEvent.click(politics);
    fireEvent.click(crypto);
    expect(screen.getByRole("button", { name: "Start paper trading" })).toBeDisabled();
    expect(screen.getByText(/^No topics selected yet/)).toBeInTheDocument();
  });

  it("appends the extra tags as slugs without repeats, and warns about the shared wallet", async () => {
    const navigate = vi.fn();
    const runtime = topicsRuntime();
    render(<TopicsScreen client={runtime.client} navigate={navigate} />);
    fireEvent.change(await screen.findByRole("textbox", { name: /extra Polymarket tags/ }), {
      target: { value: "Fed Rates, Bitcoin，US Election, crypto" },
    });
    fireEvent.click(screen.getByRole("button", { name: "Start paper trading" }));
    expect(await screen.findByText("wallet 0 is shared by another agent — funds and limits are per-wallet")).toBeInTheDocument();
    await waitFor(() => expect(navigate).toHaveBeenCalledWith("run"));
    const created = runtime.agents()[1]!;
    expect(created.strategy?.params).toMatchObject({
      discoveryDomains: "politics,crypto,fed-rates,bitcoin,us-election",
      discoveryWatchlist: "",
    });
    expect(created.strategy?.params).not.toHaveProperty("discoverySubTags");
  });
});
