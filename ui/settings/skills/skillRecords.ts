// The skill records as the skills panel reads them, and who uses a skill.

import type { AgentConfig } from "../../runtime-client/types";

export type SkillInfo = {
  name: string;
  source: "official" | "user" | string;
  version: string;
  description: string;
  eligible?: boolean;
  ineligibleReason?: string;
  enabled: boolean;
  reference?: boolean;
  referenceCost?: string;
  strategy?: { venueClasses?: string[] };
  strategyProblem?: string;
};

export type SkillLoadProblem = { filePath: string; reason: string };

export type SkillInstallResult = {
  name: string;
  files?: number;
  totalBytes?: number;
  warnings?: string[];
  eligible?: boolean;
  ineligibleReason?: string;
  shadowsOfficial?: boolean;
  replacesUser?: boolean;
  origin?: { git?: { commit?: string } };
};

/** Allow-list users of a skill, in agent-list order. */
export function skillUsers(name: string, agents: readonly AgentConfig[]): AgentConfig[] {
  return agents.filter((a) => Array.isArray(a.skills) && a.skills.includes(name));
}

/** Agents whose bound strategy is the skill. */
export function strategyHolders(name: string, agents: readonly AgentConfig[]): AgentConfig[] {
  return agents.filter((a) => a.strategy?.skill === name);
}

/** The disabled list after a switch: the name appended once when switched off, removed when switched on. */
export function switchedDisabled(disabled: readonly string[], name: string, enabled: boolean): string[] {
  if (enabled) return disabled.filter((n) => n !== name);
  return disabled.includes(name) ? [...disabled] : [...disabled, name];
}

/** The first 12 characters of the installed commit, when the answer has one. */
export function shortCommit(result: SkillInstallResult): string | undefined {
  const commit = result.origin?.git?.commit;
  return typeof commit === "string" && commit !== "" ? commit.slice(0, 12) : undefined;
}
