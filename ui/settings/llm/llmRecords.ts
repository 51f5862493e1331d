// The model-provider records as the settings read them, and the pure rules of the model panel: the wire
// guess from a base URL, compact token counts, and who uses a credential.

import type { AgentConfig } from "../../runtime-client/types";

export type LlmKind = "oauth" | "device_code" | "api_key";

export type LlmCredential = {
  credId: string;
  providerId: string;
  label: string;
  kind: LlmKind | string;
  signedIn: boolean;
  hasApiKey: boolean;
  model?: string;
  active: boolean;
};

export type LlmProvider = { providerId: string; kind: LlmKind | string; label: string; baseURL?: string };

export type SignInChallenge =
  | { kind: "oauth"; authorizeUrl: string }
  | { kind: "device_code"; verificationUrl: string; userCode: string; expiresInSec?: number };

export type AuthPhase = { phase: string; error?: string };

export type AgentUsageRow = { agentId: string; inputTokens: number; outputTokens: number; calls: number };

export type WireFormat = "openai" | "anthropic";

/** "anthropic" for a base URL ending in "/anthropic" (one trailing "/" allowed; case counts), else "openai". */
export function guessWire(baseUrl: string): WireFormat {
  const cut = baseUrl.endsWith("/") ? baseUrl.slice(0, -1) : baseUrl;
  return cut.endsWith("/anthropic") ? "anthropic" : "openai";
}

/** 1.2M from a million up, 1.5k from a thousand up, the plain number below. */
export function compactTokenCount(n: number): string {
  if (n >= 1_000_000) return `${(n / 1_000_000).toFixed(1)}M`;
  if (n >= 1_000) return `${(n / 1_000).toFixed(1)}k`;
  return String(n);
}

export type CredentialUsage = { users: AgentConfig[]; inputTokens: number; outputTokens: number; calls: number };

/** The visible agents on a credential, in list order, and the tokens their usage rows add up to. */
export function credentialUsage(credId: string, agents: readonly AgentConfig[], rows: readonly AgentUsageRow[]): CredentialUsage {
  const users = agents.filter((a) => a.llm?.credId === credId);
  const ids = new Set(users.map((a) => a.agentId));
  const usage = { users, inputTokens: 0, outputTokens: 0, calls: 0 };
  for (const row of rows) {
    if (!ids.has(row.agentId)) continue;
    usage.inputTokens += Number(row.inputTokens) || 0;
    usage.outputTokens += Number(row.outputTokens) || 0;
    usage.calls += Number(row.calls) || 0;
  }
  return usage;
}
