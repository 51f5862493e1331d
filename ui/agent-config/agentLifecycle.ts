// What runs after an agent is created or restored: the list write, the paper venue set-up, the runtime
// activation and the paper-exchange registration. Problems come back as texts, never as a rejection,
// except a failed list read or write, which the caller shows as it is.

import { activateAgentRuntime, type UnlockStep } from "../runtime-client/activation";
import { endpointUrl } from "../runtime-client/endpoints";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig } from "../runtime-client/types";
import { translate } from "../kit/i18n";
import { editAgentList } from "./agentList";
import type { ConfigWarning } from "./configWarnings";
import { errorText } from "../kit";

// Taken once, when the UI starts.
const paperExchangeUrl = endpointUrl("paperExchangeUrl");

type PaperClient = Pick<SidecarClient, "getPaperConfig" | "setPaperConfig">;

/** The re-unlock after a restart, with the passphrase the UI remembered. */
export function unlockStepFor(client: Pick<SidecarClient, "unlockWallet">): UnlockStep {
  return (passphrase) => client.unlockWallet(passphrase, null);
}

export async function ensurePaperBaseUrl(client: PaperClient, url: string = paperExchangeUrl): Promise<string[]> {
  try {
    const paper = await client.getPaperConfig();
    if (typeof paper?.baseUrl === "string" && paper.baseUrl !== "") return [];
    await client.setPaperConfig({ baseUrl: url });
    return [];
  } catch (reason) {
    return [translate("shell.paper.baseUrlFailed", { url, reason: errorText(reason) })];
  }
}

export async function registerPaperAccount(client: Pick<SidecarClient, "paperRegister">, agentId: string): Promise<string[]> {
  try {
    await client.paperRegister({ agentId });
    return [];
  } catch (reason) {
    return [translate("shell.paper.noAccount", { reason: errorText(reason), agentId })];
  }
}

type CreateClient = Pick<
  SidecarClient,
  "getAgents" | "setAgents" | "getPaperConfig" | "setPaperConfig" | "unlockWallet" | "paperRegister"
>;

export type CreationOutcome =
  | { created: false; warnings: ConfigWarning[] }
  | { created: true; warnings: ConfigWarning[]; texts: string[]; agents: AgentConfig[] };

/**
 * The creation steps: refuse an id already in the fresh list, append the record, point the paper venue
 * at the paper exchange, activate the runtime, and register a paper agent only after an activation that
 * reported nothing. `texts` are the activation, paper set-up and registration problems in that order.
 */
export async function createAgent(client: CreateClient, record: AgentConfig): Promise<CreationOutcome> {
  const outcome = await editAgentList<ConfigWarning>(client, (fresh) =>
    fresh.some((agent) => agent.agentId === record.agentId)
      ? { stop: { kind: "duplicateAgentId", id: record.agentId } }
      : { write: record },
  );
  if (!outcome.written) return { created: false, warnings: [outcome.stop] };
  const { result } = outcome;
  const paper = record.venue === "paper";
  const paperTexts = paper ? await ensurePaperBaseUrl(client) : [];
  const activationTexts = await activateAgentRuntime(unlockStepFor(client), result.activation ?? null);
  const registerTexts = paper && activationTexts.length === 0 ? await registerPaperAccount(client, record.agentId) : [];
  return {
    created: true,
    warnings: result.warnings ?? [],
    texts: [...activationTexts, ...paperTexts, ...registerTexts],
    agents: result.agents ?? [],
  };
}

type RestoreClient = Pick<SidecarClient, "setAgentHidden" | "setAgentEnabled" | "resumeAutonomy" | "unlockWallet">;

/** Shows a hidden agent again, enables and resumes it, and activates the runtime. A failed call rejects. */
export async function restoreAgent(client: RestoreClient, agentId: string): Promise<string[]> {
  const shown = await client.setAgentHidden(agentId, false);
  const enabled = await client.setAgentEnabled(agentId, true);
  await client.resumeAutonomy(agentId);
  const texts = await activateAgentRuntime(
    unlockStepFor(client),
    shown?.activation ?? null,
    "shell.transport.restoreActivateWarning",
  );
  return [...(enabled?.warnings ?? []), ...texts];
}
