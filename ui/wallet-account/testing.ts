// Test helpers of the wallet views.

import { scriptedClient } from "../agent-config/testing";
import { activateAgentRuntime } from "../runtime-client/activation";
import type { AccountStatus } from "../runtime-client/types";
import { installFakeHostBridge } from "../runtime-client/testing/fakeHostBridge";

/** The passphrase the page remembers for the re-unlock, read the way a runtime restart reads it. */
export async function rememberedPassphrase(): Promise<string | null> {
  const host = installFakeHostBridge();
  host.answer("sidecar_restart", () => null);
  let seen: string | null = null;
  try {
    await activateAgentRuntime(async (passphrase) => {
      seen = passphrase;
    });
  } finally {
    host.remove();
  }
  return seen;
}

/** A runtime of the account screen: a status to change between refreshes, a balance, the rest fixed. */
export function accountRuntime(initial: Partial<AccountStatus>, extra: Record<string, (p: any) => unknown> = {}) {
  let status: AccountStatus = { signedIn: false, hasApiKey: false, ...initial };
  let balanceUusd = 5_000_000;
  const scripted = scriptedClient({
    "account.status": () => status,
    "wallet.status": () => ({ hasWallet: true, unlocked: true, backedUp: true, tradingAddress: "0xABC" }),
    "account.pricing": () => ({ skus: [] }),
    "config.getBillingChain": () => ({ rpcUrl: "", chainId: 97 }),
    "account.balance": () => ({ balanceUusd, lots: [] }),
    "account.payerFunds": () => ({ address: "0xabc", chainId: 97, nativeWei: "1", token: { address: "0xt", decimals: 18, balanceAtomic: "5" } }),
    "account.usage": () => ({ since: 0, until: 86_400_000, totals: { calls: 0, inputTokens: 0, outputTokens: 0, costUusd: 0 } }),
    "trace.listRuns": () => [],
    "config.getAgents": () => [],
    ...extra,
  });
  return {
    ...scripted,
    setStatus: (next: Partial<AccountStatus>) => void (status = { ...status, ...next }),
    setBalance: (next: number) => void (balanceUusd = next),
  };
}
