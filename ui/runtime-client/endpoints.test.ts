import {
  billingChainAssets,
  billingChainId,
  currentDeployment,
  endpointEnvNames,
  endpointSets,
  endpointUrl,
  evidenceSourceDefinition,
  normaliseDeployment,
  readBuildTimeVar,
  resolveEndpointSet,
  type BuildInputs,
} from "./endpoints";

const inputs = (deployment: string | undefined, env: Record<string, string> = {}): BuildInputs => ({
  deployment,
  env,
});

describe("endpoint sets", () => {
  it("gives the production set unchanged with the shipped build inputs", () => {
    expect(currentDeployment()).toBe("production");
    expect(billingChainId()).toBe(56);
    expect(resolveEndpointSet()).toEqual(endpointSets.production);
    expect(endpointUrl("leaderboardUrl")).toMatch(/^https:\/\/[^/]+\/leaderboard\/$/);
    expect(endpointUrl("aiGatewayUrl")).toMatch(/^https:\/\/[^/]+\/v1$/);
  });

  it("keeps both sets in the same shape: same keys, paths and queries, https, other hosts", () => {
    const prod = endpointSets.production;
    const dev = endpointSets.dev;
    expect(Object.keys(dev)).toEqual(Object.keys(prod));
    expect(Object.keys(endpointEnvNames)).toEqual(Object.keys(prod));
    for (const key of Object.keys(prod) as (keyof typeof prod)[]) {
      const p = new URL(prod[key]);
      const d = new URL(dev[key]);
      expect([p.protocol, d.protocol]).toEqual(["https:", "https:"]);
      expect(decodeURI(d.pathname + d.search)).toBe(decodeURI(p.pathname + p.search));
      expect(d.host).not.toBe(p.host);
    }
    expect(decodeURI(new URL(prod.evidenceUrl).search)).toBe("?q={q}&domain={domain}&slug={slug}");
    expect(new URL(prod.pointsApiUrl).host).toBe(new URL(prod.volumeReportUrl).host);
    const roots = ["billingServiceUrl", "billingProxyUrl", "treviskUrl", "paperExchangeUrl", "pointsApiUrl"] as const;
    for (const key of roots) expect(prod[key]).not.toMatch(/\/$/);
  });

  it.each([
    ["  PRODUCTION ", {}, "production"],
    ["Dev", {}, "dev"],
    ["staging", { TAVRELIN_DEPLOYMENT: " production " }, "production"],
    ["", { TAVRELIN_DEPLOYMENT: "DEV" }, "dev"],
    [undefined, { TAVRELIN_DEPLOYMENT: "production" }, "production"],
    ["staging", {}, "dev"],
    [undefined, { TAVRELIN_DEPLOYMENT: "   " }, "dev"],
  ])("deployment %j with build env %j is %s", (deployment, env, expected) => {
    expect(currentDeployment(inputs(deployment, env))).toBe(expected);
  });

  it("overrides single addresses from build-time variables; blank values override nothing", () => {
    const set = resolveEndpointSet(
      inputs("dev", { TAVRELIN_PAPER_URL: "  https://paper.local.test  ", TAVRELIN_LEADERBOARD_URL: "   " }),
    );
    expect(set.paperExchangeUrl).toBe("https://paper.local.test");
    expect(set.leaderboardUrl).toBe(endpointSets.dev.leaderboardUrl);
    expect(set.evidenceUrl).toBe(endpointSets.dev.evidenceUrl);
    expect(endpointSets.dev.paperExchangeUrl).not.toBe("https://paper.local.test");
    expect(billingChainId(inputs("dev"))).toBe(97);
  });

  it("reads build-time variables trimmed, and nothing for missing or blank ones", () => {
    const env = inputs(undefined, { A: " x ", B: "  " });
    expect([readBuildTimeVar("A", env), readBuildTimeVar("B", env), readBuildTimeVar("toString", env)]).toEqual([
      "x",
      undefined,
      undefined,
    ]);
    expect([normaliseDeployment("DEV"), normaliseDeployment(" dev"), normaliseDeployment(undefined)]).toEqual([
      "dev",
      undefined,
      undefined,
    ]);
  });
});

describe("billing chain assets", () => {
  it.each([
    [56, { gas: "BNB", token: "USDT" }],
    [97, { gas: "tBNB", token: "mUSDC" }],
    [1, { gas: "", token: "" }],
  ])("chain %i names %j", (chain, names) => {
    expect(billingChainAssets(chain)).toEqual(names);
  });
});

describe("evidenceSourceDefinition", () => {
  it("returns a separate record at every call, with the load-time template", () => {
    const a = evidenceSourceDefinition();
    const b = evidenceSourceDefinition();
    expect(a).toEqual(b);
    a.tool.params.required.push("slug");
    a.request.headers["X-Wallet-Address"] = "0xabc";
    expect(b.tool.params.required).toEqual(["q", "domain"]);
    expect(b.request.headers).toEqual({ "X-Wallet-Address": "{wallet}" });
    expect(b.request.urlTemplate).toBe(endpointSets.production.evidenceUrl);
    expect(b.tool.name).toBe("source.halvorn");
    expect(Object.keys(b)).toEqual(["kind", "id", "label", "enabled", "tool", "request", "response", "probeParams"]);
  });
});
