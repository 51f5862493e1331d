declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    agentConfigShared: typeof import("./agentConfigShared").default;
  }
}

export default {
  "screens.topics.walletSharedWarning": "wallet {n} is shared by another agent — funds and limits are per-wallet",
  "screens.topics.duplicateAgentId": "duplicate agentId: {id}",
  "agentConfig.newAgent.agentIdEmptyWarning": "agentId must not be empty",
  "agentConfig.newAgent.noStrategyBinding": "agent template has no strategy binding — the sidecar predates config v5",
  "shell.paper.baseUrlFailed": "the paper venue is not configured and could not be pointed at {url}: {reason}",
  "shell.paper.noAccount": "the agent has no paper-exchange account yet ({reason}) — it cannot trade or show balances until one is registered; run `tavrelin paper quickstart --agent {agentId}` to mint one",
};
