// Skills (official and user-installed), their execution grants and runs, and the research sources.

import { ofKnownAgents } from "./orphans";
import { isPresent, refuse, type HandlerTable, type MockContext, type Params } from "./context";

export type MockSkill = {
  name: string;
  description: string;
  version: string;
  eligible: boolean;
  source: "official" | "user";
  ineligibleReason?: string;
  strategy?: { venueClasses: string[] };
  reference?: boolean;
  referenceCost?: string;
};

export type MockSource = { id: string; hasApiKey: boolean; [field: string]: unknown };

export type MockSkillsState = {
  userSkills: MockSkill[];
  disabled: string[];
  grants: Set<string>;
  runAllow: Set<string>;
  limits: { timeoutMs?: number; maxOutputBytes?: number };
  sources: { sources: MockSource[]; fetch: { enabled: boolean } };
};

export const officialSkills: readonly MockSkill[] = [
  { name: "news-digest", description: "Summarises the day's headlines for a market domain.", version: "1.2.0", eligible: true, source: "official" },
  {
    name: "chain-watch",
    description: "Follows on-chain flows of large wallets.",
    version: "0.9.1",
    eligible: false,
    ineligibleReason: "needs an RPC endpoint in Settings → Research sources",
    source: "official",
  },
  {
    name: "default-prediction",
    description: "The default strategy: judge, size small, exit on slippage limits.",
    version: "2.0.0",
    eligible: true,
    source: "official",
    strategy: { venueClasses: ["prediction"] },
  },
  {
    name: "momentum-prediction",
    description: "Follows sustained price moves with tight exits.",
    version: "1.0.3",
    eligible: true,
    source: "official",
    strategy: { venueClasses: ["prediction"] },
  },
  {
    name: "contrarian-prediction",
    description: "Fades overreactions after news spikes.",
    version: "1.0.0",
    eligible: true,
    source: "official",
    strategy: { venueClasses: ["prediction"] },
  },
  {
    name: "resolution-rules",
    description: "Reference notes on how markets resolve.",
    version: "1.1.0",
    eligible: true,
    source: "official",
    reference: true,
    referenceCost: "≈ 2k tokens per run",
  },
  {
    name: "fee-schedule",
    description: "Reference table of venue fees.",
    version: "1.0.0",
    eligible: true,
    source: "official",
    reference: true,
    referenceCost: "≈ 800 tokens per run",
  },
];

const registryListing = [
  { slug: "weather-edge", displayName: "Weather edge", summary: "Forecast-driven weather markets.", version: "0.3.0", installs: 412, stars: 37 },
  { slug: "earnings-calls", displayName: "Earnings calls", summary: "Reads transcripts of earnings calls.", version: "1.4.2", installs: 1_208, stars: 96 },
];

const skillRuns = [
  { runId: "skill-run-1", skillName: "news-digest", agentId: "agent-macro", exitCode: 0, durationMs: 1_840, at: 0 },
  { runId: "skill-run-2", skillName: "news-digest", agentId: "agent-paper", exitCode: 1, durationMs: 920, at: 0, stderr: "rate limited" },
];

const unverifiedWarning = "user-installed skill: unverified, its SKILL.md is included in the agent's prompt context";

export function createSkillsState(): MockSkillsState {
  return {
    userSkills: [],
    disabled: [],
    grants: new Set(),
    runAllow: new Set(),
    limits: {},
    sources: {
      sources: [
        { id: "web-search", kind: "search", label: "Web search", enabled: true, provider: "brave", hasApiKey: true },
        {
          id: "court-listings",
          kind: "http",
          label: "Court listings",
          enabled: false,
          tool: { name: "source.court_listings", description: "Upcoming hearings by case name" },
          request: { method: "GET", urlTemplate: "https://courts.example/api/hearings?q={q}" },
          response: { itemsPath: "hearings", fields: { title: "case", url: "link", snippet: "summary" } },
          hasApiKey: false,
        },
      ],
      fetch: { enabled: true },
    },
  };
}

/** The skill's name from where it comes from: the last path segment, without a ".git" ending. */
export function skillNameFromSource(origin: string): string {
  const trimmed = origin.replace(/\/+$/, "");
  const last = trimmed.slice(trimmed.lastIndexOf("/") + 1);
  const name = last.endsWith(".git") ? last.slice(0, -".git".length) : last;
  return name === "" ? "skill" : name;
}

function install(ctx: MockContext, params: Params) {
  const state = ctx.state.skills;
  const source = params.source;
  const originText = String((source === "path" ? params.path : source === "git" ? params.url : params.ref) ?? "");
  const name = skillNameFromSource(originText);
  if (isPresent(params.expectName) && params.expectName !== name) {
    refuse(`skill name changed since preview: expected "${String(params.expectName)}", got "${name}"`);
  }
  const shadowsOfficial = officialSkills.some((s) => s.name === name);
  const replacesUser = state.userSkills.some((s) => s.name === name);
  const dryRun = params.dryRun === true;
  // A preview reports the clash (shadowsOfficial, replacesUser) so the user can choose to overwrite;
  // only the install itself needs force.
  if ((shadowsOfficial || replacesUser) && params.force !== true && !dryRun) {
    refuse(`a skill named "${name}" already exists — pass force to overwrite`);
  }
  const installedAt = "2025-01-15T09:30:00.000Z";
  const commit = "4f9c2e1a7b3d5c6e8f0a1b2c3d4e5f6a7b8c9d0e";
  const origin =
    source === "git"
      ? { source: "git", spec: originText, git: { url: originText, ...(isPresent(params.ref) ? { ref: params.ref } : {}), commit }, installedAt }
      : source === "trevisk"
        ? { source: "git", spec: originText, git: { url: `https://git.example/skills/${name}.git`, commit }, installedAt }
        : { source: "path", spec: originText, installedAt };
  const description = `Mock-installed skill from ${originText}.`;
  if (!dryRun) {
    const skill: MockSkill = { name, description, version: "0.0.1", eligible: true, source: "user" };
    state.userSkills = [...state.userSkills.filter((s) => s.name !== name), skill];
    // New content must earn its execution grant again.
    state.grants.delete(name);
  }
  return {
    installed: !dryRun,
    name,
    description,
    version: "0.0.1",
    eligible: true,
    files: 2,
    totalBytes: 512,
    shadowsOfficial,
    replacesUser,
    origin,
    warnings: [unverifiedWarning],
  };
}

function setSources(ctx: MockContext, params: Params) {
  const stored = ctx.state.skills.sources;
  const given = params.sources as Array<Record<string, unknown>>;
  stored.sources = given.map(({ apiKey, ...rest }) => {
    const previous = stored.sources.find((s) => s.id === rest.id);
    const hasApiKey = isPresent(apiKey) ? String(apiKey) !== "" : (previous?.hasApiKey ?? false);
    return { ...rest, id: String(rest.id), hasApiKey };
  });
  return structuredClone(stored);
}

export function skillHandlers(ctx: MockContext): HandlerTable {
  const state = () => ctx.state.skills;
  const skillsConfig = () => ({ disabled: [...state().disabled], runAllow: [...state().runAllow] });
  return {
    "skills.list": () => ({
      skills: [...officialSkills, ...state().userSkills].map((skill) => ({
        ...skill,
        enabled: !state().disabled.includes(skill.name),
        tier: skill.source === "official" ? "bundled" : "user",
        granted: skill.source === "user" && state().grants.has(skill.name),
      })),
    }),
    "config.getSkills": skillsConfig,
    "config.setSkills": (params) => {
      if (Array.isArray(params.disabled)) state().disabled = params.disabled.map(String);
      return skillsConfig();
    },
    "skills.browse": () => ({ items: registryListing, truncated: false }),
    "skills.install": (params) => install(ctx, params),
    "skills.remove": (params) => {
      const name = String(params.name);
      if (officialSkills.some((s) => s.name === name)) refuse("official skills can only be disabled, not removed");
      if (!state().userSkills.some((s) => s.name === name)) refuse(`no user skill named "${name}"`);
      state().userSkills = state().userSkills.filter((s) => s.name !== name);
      state().grants.delete(name);
      return { removed: name };
    },
    "skills.grantExec": (params) => {
      const name = String(params.name);
      if (!state().userSkills.some((s) => s.name === name)) {
        refuse(`skill "${name}" is official — only user-installed skills need an execution grant`);
      }
      const dryRun = params.dryRun === true;
      if (!dryRun) state().grants.add(name);
      return {
        name,
        contentHash: "sha256:9b1f0c3e5d7a2b4c6e8f0a1b3c5d7e9f1a3b5c7d9e1f3a5b7c9d1e3f5a7b9c1d",
        files: ["SKILL.md", "scripts/run.sh"],
        granted: !dryRun,
      };
    },
    "skills.revokeExec": (params) => {
      const name = String(params.name);
      if (!state().grants.has(name)) refuse(`no execution grant for "${name}"`);
      state().grants.delete(name);
      return { name, granted: false };
    },
    "skills.setRunAllow": (params) => {
      const name = String(params.name);
      if (params.allowed === true) state().runAllow.add(name);
      else state().runAllow.delete(name);
      return { runAllow: [...state().runAllow] };
    },
    "skills.setExecutorLimits": (params) => {
      const limits = state().limits;
      for (const key of ["timeoutMs", "maxOutputBytes"] as const) {
        if (!(key in (params ?? {}))) continue;
        if (params[key] === null) delete limits[key];
        else limits[key] = Number(params[key]);
      }
      return { ...limits };
    },
    "skills.runs": (params) => {
      const now = ctx.clock.now();
      const runs = ofKnownAgents(ctx, ctx.state.fixtures ? skillRuns : [])
        .map((run, i) => ({ ...run, at: now - (skillRuns.length - i) * 3_600_000 }))
        .filter((r) => !isPresent(params?.skillName) || r.skillName === params!.skillName)
        .filter((r) => !isPresent(params?.agentId) || r.agentId === params!.agentId);
      const limit = isPresent(params?.limit) ? Math.max(0, Number(params!.limit)) : 50;
      return { runs: limit === 0 ? [] : runs.slice(-limit) };
    },
    "config.getSources": () => structuredClone(state().sources),
    "config.setSources": (params) => setSources(ctx, params),
  };
}
