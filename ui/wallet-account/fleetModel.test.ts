import { describe, expect, it } from "vitest";
import type { AgentConfig } from "../runtime-client/types";
import { buildFleetCards, canCreateHere, isUnclaimed, type FleetSnapshot } from "./fleetModel";

const seed = "0xseed";

function snapshot(partial: Partial<FleetSnapshot>): FleetSnapshot {
  return {
    venueWallets: { wallets: [], aggregateExposureCeilingUsd: 0 },
    polymarket: null,
    polymarketError: null,
    balances: [],
    owners: new Map(),
    latestIndexByAgent: new Map(),
    agents: [],
    tradingAddress: seed,
    ...partial,
  };
}

const agent = (agentId: string, walletIndex: number, hidden = false) => ({ agentId, walletIndex, hidden }) as AgentConfig;

describe("fleet cards", () => {
  it("tells moved, hidden-owner and never-bound orphans apart and drops empty paper orphans", () => {
    const cards = buildFleetCards(
      snapshot({
        venueWallets: {
          wallets: [
            { walletIndex: 1, venues: ["paper"], agentIds: ["live"], orphaned: false },
            { walletIndex: 3, venues: ["paper"], agentIds: [], orphaned: true },
            { walletIndex: 4, venues: ["polymarket"], agentIds: [], orphaned: true },
            { walletIndex: 6, venues: ["paper"], agentIds: [], orphaned: true },
            { walletIndex: 7, venues: ["paper"], agentIds: [], orphaned: true },
            { walletIndex: 8, venues: ["paper"], agentIds: [], orphaned: true },
          ],
          aggregateExposureCeilingUsd: 0,
        },
        // A moved to 5 (3 was its earlier wallet); H owns 4 and is hidden.
        owners: new Map([
          [3, "A"],
          [4, "H"],
        ]),
        latestIndexByAgent: new Map([
          ["A", 5],
          ["H", 4],
        ]),
        agents: [agent("live", 1), agent("H", 4, true), agent("A", 5)],
        balances: [
          { walletIndex: 3, kind: "paperCash", value: "$1" },
          { walletIndex: 6, kind: "paperCash", noPaperAccountYet: true },
          { walletIndex: 7, kind: "paperCash", value: "$250" },
        ],
      }),
      [{ walletIndex: 1, agentIds: ["live"], tradingAddress: "0xone" }],
    );
    const byIndex = new Map(cards.map((c) => [c.walletIndex, c]));
    expect([...byIndex.keys()]).toEqual([1, 3, 4, 7, 8]);
    expect(byIndex.get(1)).toMatchObject({ address: "0xone", ownerHidden: false });
    expect(byIndex.get(3)).toMatchObject({ movedOwner: { agentId: "A", nowIndex: 5 } });
    expect(byIndex.get(3)?.owner).toBeUndefined();
    expect(byIndex.get(4)).toMatchObject({ owner: "H", ownerHidden: true });
    expect(cards.filter(isUnclaimed).map((c) => c.walletIndex)).toEqual([3, 7, 8]);
    // A hidden agent still declares index 4, so nothing may be created on it.
    expect(canCreateHere(byIndex.get(4)!, [agent("H", 4, true)])).toBe(false);
    expect(canCreateHere(byIndex.get(8)!, [agent("H", 4, true)])).toBe(true);
  });

  it("gives index 0 the status's trading address when the status lists no wallets", () => {
    const [card] = buildFleetCards(
      snapshot({ venueWallets: { wallets: [{ walletIndex: 0, venues: ["predictfun"], agentIds: ["a"], orphaned: false }], aggregateExposureCeilingUsd: 5 } }),
      undefined,
    );
    expect(card?.address).toBe(seed);
  });
});
