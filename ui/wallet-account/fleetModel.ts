// One poll of the wallet fleet and the cards built from it. Owners come only from this seed's assignment
// history (the latest row wins), so a wallet whose agent went away says what became of it.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, PolymarketWallets, VenueWallets, WalletStatus } from "../runtime-client/types";
import { formatUsd } from "../kit/format";
import { errorText } from "../kit";

export type FleetBalance = { walletIndex: number; kind: "paperCash" | "usdtAvailable" } & (
  | { value: string }
  | { noPaperAccountYet: true }
  | { unreadableBalance: string }
  | { error: string }
);

export type FleetRow = VenueWallets["wallets"][number];
export type PolymarketRow = PolymarketWallets["wallets"][number];

export type FleetSnapshot = {
  venueWallets: VenueWallets;
  polymarket: PolymarketWallets | null;
  polymarketError: string | null;
  balances: FleetBalance[];
  owners: Map<number, string>;
  latestIndexByAgent: Map<string, number>;
  agents: AgentConfig[] | null;
  tradingAddress: string | null;
};

export type FleetCard = FleetRow & {
  pm?: PolymarketRow;
  address?: string;
  owner?: string;
  ownerHidden: boolean;
  movedOwner?: { agentId: string; nowIndex: number };
  balances: FleetBalance[];
};

type FleetClient = Pick<
  SidecarClient,
  "getAgents" | "venueWallets" | "polymarketWallets" | "paperStatus" | "paperAccount" | "predictFunAccount" | "getWalletAssignments" | "walletStatus"
>;

async function orNull<T>(promise: Promise<T>): Promise<T | null> {
  try {
    return await promise;
  } catch {
    return null;
  }
}

export async function fetchFleet(client: FleetClient): Promise<FleetSnapshot> {
  const agents = await orNull(client.getAgents());
  const noVisibleAgents = agents !== null && agents.every((a) => a.hidden === true);
  let venueWallets: VenueWallets;
  try {
    venueWallets = await client.venueWallets();
  } catch (reason) {
    if (!noVisibleAgents) throw reason;
    venueWallets = { wallets: [], aggregateExposureCeilingUsd: 0 };
  }
  const rows = venueWallets.wallets;

  let polymarket: PolymarketWallets | null = null;
  let polymarketError: string | null = null;
  if (rows.some((r) => r.venues.includes("polymarket"))) {
    try {
      polymarket = await client.polymarketWallets();
    } catch (reason) {
      polymarketError = errorText(reason);
    }
  }

  const balances: FleetBalance[] = [];
  const paperRows = rows.filter((r) => r.venues.includes("paper"));
  if (paperRows.length > 0) {
    const status = await orNull(client.paperStatus());
    const paper = await Promise.all(
      paperRows.map(async ({ walletIndex }): Promise<FleetBalance | null> => {
        const entry = status?.wallets.find((w) => w.walletIndex === walletIndex);
        if (!entry) return null;
        if (entry.hasToken !== true) return { walletIndex, kind: "paperCash", noPaperAccountYet: true };
        try {
          const account = await client.paperAccount({ walletIndex });
          const cash = Number(account.cashAvailableUsd);
          return Number.isFinite(cash) && String(account.cashAvailableUsd).trim() !== ""
            ? { walletIndex, kind: "paperCash", value: formatUsd(cash) }
            : { walletIndex, kind: "paperCash", unreadableBalance: String(account.cashAvailableUsd) };
        } catch (reason) {
          return { walletIndex, kind: "paperCash", error: errorText(reason) };
        }
      }),
    );
    for (const b of paper) if (b) balances.push(b);
  }
  const predict = await Promise.all(
    rows
      .filter((r) => r.venues.includes("predictfun"))
      .map(async ({ walletIndex }): Promise<FleetBalance> => {
        try {
          const account = await client.predictFunAccount({ walletIndex });
          return { walletIndex, kind: "usdtAvailable", value: formatUsd(account.availableUsd ?? 0) };
        } catch (reason) {
          return { walletIndex, kind: "usdtAvailable", error: errorText(reason) };
        }
      }),
  );
  balances.push(...predict);

  const owners = new Map<number, string>();
  const latestIndexByAgent = new Map<string, number>();
  let tradingAddress: string | null = null;
  try {
    const [assignments, status] = await Promise.all([client.getWalletAssignments(), client.walletStatus()]);
    tradingAddress = status.tradingAddress ?? null;
    const seed = status.tradingAddress?.toLowerCase();
    for (const row of assignments) {
      if (seed === undefined || row.walletId !== seed) continue;
      owners.set(row.walletIndex, row.agentId);
      latestIndexByAgent.set(row.agentId, row.walletIndex);
    }
  } catch {
    owners.clear();
    latestIndexByAgent.clear();
  }

  return { venueWallets, polymarket, polymarketError, balances, owners, latestIndexByAgent, agents, tradingAddress };
}

export function buildFleetCards(snapshot: FleetSnapshot, addresses: WalletStatus["wallets"]): FleetCard[] {
  const cards = snapshot.venueWallets.wallets.map((row): FleetCard => {
    const pm = snapshot.polymarket?.wallets.find((w) => w.walletIndex === row.walletIndex);
    const address =
      addresses?.find((w) => w.walletIndex === row.walletIndex)?.tradingAddress ??
      (row.walletIndex === 0 ? (snapshot.tradingAddress ?? undefined) : undefined);
    let owner: string | undefined;
    let movedOwner: FleetCard["movedOwner"];
    if (row.agentIds.length === 0) {
      const last = snapshot.owners.get(row.walletIndex);
      const nowIndex = last !== undefined ? snapshot.latestIndexByAgent.get(last) : undefined;
      if (last !== undefined && nowIndex !== undefined && nowIndex !== row.walletIndex) movedOwner = { agentId: last, nowIndex };
      else owner = last;
    }
    const ownerHidden = owner !== undefined && snapshot.agents?.some((a) => a.agentId === owner && a.hidden === true) === true;
    return {
      ...row,
      ...(pm ? { pm } : {}),
      ...(address ? { address } : {}),
      ...(owner !== undefined ? { owner } : {}),
      ...(movedOwner ? { movedOwner } : {}),
      ownerHidden,
      balances: snapshot.balances.filter((b) => b.walletIndex === row.walletIndex),
    };
  });
  // A paper-only orphan without a paper account holds nothing: not worth a card.
  return cards.filter(
    (card) =>
      !card.orphaned ||
      card.ownerHidden ||
      card.venues.length === 0 ||
      !(card.venues.every((v) => v === "paper") && card.balances.some((b) => "noPaperAccountYet" in b)),
  );
}

export function isUnclaimed(card: FleetCard): boolean {
  return card.orphaned && !card.ownerHidden;
}

/** A card may offer "create an agent here" only when no declared agent, hidden ones included, uses its index. */
export function canCreateHere(card: FleetCard, agents: AgentConfig[] | null): boolean {
  return !(agents ?? []).some((a) => a.walletIndex === card.walletIndex);
}
