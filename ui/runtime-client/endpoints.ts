// Addresses of the maker's online services. Nothing here talks to the network: the URLs are handed to
// views and, through configuration calls, to the agent runtime.

export type Deployment = "production" | "dev";

export type EndpointSet = {
  evidenceUrl: string;
  billingServiceUrl: string;
  billingProxyUrl: string;
  treviskUrl: string;
  aiGatewayUrl: string;
  paperExchangeUrl: string;
  volumeReportUrl: string;
  pointsApiUrl: string;
  leaderboardUrl: string;
};

export type EndpointKey = keyof EndpointSet;

const evidencePath = "/v1/evidence?q={q}&domain={domain}&slug={slug}";

// The hosts are our own configuration; `.example` keeps them obviously not real machines.
export const endpointSets: Readonly<Record<Deployment, Readonly<EndpointSet>>> = {
  production: {
    evidenceUrl: `https://evidence.halvorn.example${evidencePath}`,
    billingServiceUrl: "https://billing.halvorn.example",
    billingProxyUrl: "https://billing-relay.halvorn.example",
    treviskUrl: "https://skills.halvorn.example",
    aiGatewayUrl: "https://ai-gateway.halvorn.example/v1",
    paperExchangeUrl: "https://paper.halvorn.example",
    volumeReportUrl: "https://points.halvorn.example/v2/volume/report",
    pointsApiUrl: "https://points.halvorn.example",
    leaderboardUrl: "https://tavrelin.halvorn.example/leaderboard/",
  },
  dev: {
    evidenceUrl: `https://evidence.dev.halvorn.example${evidencePath}`,
    billingServiceUrl: "https://billing.dev.halvorn.example",
    billingProxyUrl: "https://billing-relay.dev.halvorn.example",
    treviskUrl: "https://skills.dev.halvorn.example",
    aiGatewayUrl: "https://ai-gateway.dev.halvorn.example/v1",
    paperExchangeUrl: "https://paper.dev.halvorn.example",
    volumeReportUrl: "https://points.dev.halvorn.example/v2/volume/report",
    pointsApiUrl: "https://points.dev.halvorn.example",
    leaderboardUrl: "https://tavrelin.dev.halvorn.example/leaderboard/",
  },
};

export const billingChainIds: Readonly<Record<Deployment, number>> = { production: 56, dev: 97 };

const chainAssets: Readonly<Record<number, { gas: string; token: string }>> = {
  97: { gas: "tBNB", token: "mUSDC" },
  56: { gas: "BNB", token: "USDT" },
};

export const endpointEnvNames: Readonly<Record<EndpointKey, string>> = {
  evidenceUrl: "TAVRELIN_EVIDENCE_URL",
  billingServiceUrl: "TAVRELIN_BILLING_URL",
  billingProxyUrl: "TAVRELIN_BILLING_PROXY_URL",
  treviskUrl: "TAVRELIN_TREVISK_URL",
  aiGatewayUrl: "TAVRELIN_AI_GATEWAY_URL",
  paperExchangeUrl: "TAVRELIN_PAPER_URL",
  volumeReportUrl: "TAVRELIN_VOLUME_REPORT_URL",
  pointsApiUrl: "TAVRELIN_POINTS_API_URL",
  leaderboardUrl: "TAVRELIN_LEADERBOARD_URL",
};

/** The two inputs fixed when the UI is built (Vite `define`); never the process environment at run time. */
export type BuildInputs = {
  deployment: string | undefined;
  env: Readonly<Record<string, string>>;
};

function definedInputs(): BuildInputs {
  const deployment = typeof __TAVRELIN_DEPLOYMENT__ === "string" ? __TAVRELIN_DEPLOYMENT__ : undefined;
  const env =
    typeof __TAVRELIN_ENDPOINT_OVERRIDES__ === "object" && __TAVRELIN_ENDPOINT_OVERRIDES__ !== null
      ? __TAVRELIN_ENDPOINT_OVERRIDES__
      : {};
  return { deployment, env };
}

export const buildInputs: BuildInputs = definedInputs();

export function readBuildTimeVar(name: string, inputs: BuildInputs = buildInputs): string | undefined {
  const raw = Object.prototype.hasOwnProperty.call(inputs.env, name) ? inputs.env[name] : undefined;
  if (typeof raw !== "string") return undefined;
  const trimmed = raw.trim();
  return trimmed === "" ? undefined : trimmed;
}

export function normaliseDeployment(value: string | undefined | null): Deployment | undefined {
  if (typeof value !== "string") return undefined;
  const lower = value.toLowerCase();
  return lower === "production" || lower === "dev" ? lower : undefined;
}

export function currentDeployment(inputs: BuildInputs = buildInputs): Deployment {
  const built = inputs.deployment?.trim();
  const fromBuild = built ? normaliseDeployment(built) : undefined;
  if (fromBuild) return fromBuild;
  return normaliseDeployment(readBuildTimeVar("TAVRELIN_DEPLOYMENT", inputs)) ?? "dev";
}

export function resolveEndpointSet(inputs: BuildInputs = buildInputs): EndpointSet {
  const set: EndpointSet = { ...endpointSets[currentDeployment(inputs)] };
  for (const key of Object.keys(endpointEnvNames) as EndpointKey[]) {
    const override = readBuildTimeVar(endpointEnvNames[key], inputs);
    if (override !== undefined) set[key] = override;
  }
  return set;
}

export function endpointUrl(key: EndpointKey, inputs: BuildInputs = buildInputs): string {
  return resolveEndpointSet(inputs)[key];
}

export function billingChainId(inputs: BuildInputs = buildInputs): number {
  return billingChainIds[currentDeployment(inputs)];
}

export function billingChainAssets(chainId: number): { gas: string; token: string } {
  const known = Object.prototype.hasOwnProperty.call(chainAssets, chainId) ? chainAssets[chainId] : undefined;
  return known ? { ...known } : { gas: "", token: "" };
}

export const evidenceSourceId = "halvorn";

// Taken once at load: the evidence template for the source definition, the billing addresses the mock
// runtime reports, and the chain whose token names amounts without a chain id.
const loadedEndpoints = resolveEndpointSet();
export const evidenceUrlTemplate: string = loadedEndpoints.evidenceUrl;
export const billingServiceUrl: string = loadedEndpoints.billingServiceUrl;
export const billingProxyUrl: string = loadedEndpoints.billingProxyUrl;
export const loadedBillingChainId: number = billingChainId();

export type EvidenceSourceDefinition = {
  kind: "http";
  id: string;
  label: string;
  enabled: boolean;
  tool: {
    name: string;
    description: string;
    params: {
      properties: Record<string, { type: string; description: string }>;
      required: string[];
    };
  };
  request: { method: "GET"; urlTemplate: string; headers: Record<string, string> };
  response: { itemsPath: string; fields: Record<string, string> };
  probeParams: Record<string, string>;
};

/** A fresh record at every call, so that a form editing one copy leaves the others untouched. */
export function evidenceSourceDefinition(): EvidenceSourceDefinition {
  return {
    kind: "http",
    id: evidenceSourceId,
    label: "Halvorn evidence",
    enabled: true,
    tool: {
      name: `source.${evidenceSourceId}`,
      description:
        "Halvorn evidence search — curated evidence items for a query, scoped to a market domain " +
        "(crypto, politics, sports, …).",
      params: {
        properties: {
          q: { type: "string", description: "search query" },
          domain: { type: "string", description: "market domain, e.g. crypto / politics / sports" },
        },
        required: ["q", "domain"],
      },
    },
    request: { method: "GET", urlTemplate: evidenceUrlTemplate, headers: { "X-Wallet-Address": "{wallet}" } },
    response: {
      itemsPath: "items",
      fields: {
        title: "title",
        url: "url",
        snippet: "snippet",
        publisher: "domain",
        provider: "provider",
        reliability: "reliability",
        freshness: "freshness",
      },
    },
    probeParams: { q: "bitcoin", domain: "crypto" },
  };
}
