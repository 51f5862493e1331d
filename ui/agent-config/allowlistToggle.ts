// What toggling one row of the skills allowlist does: change the list at once, or ask first.

import type { AgentConfig, SkillInfo } from "../runtime-client/types";

export type AllowlistQuestion =
  | { kind: "clear"; name: string }
  | { kind: "switch"; name: string; replaces: string }
  | { kind: "besideBound"; name: string; bound: string }
  | { kind: "rebind"; name: string; from: string | null }
  | { kind: "reference"; name: string };

export type AllowlistToggle = { apply: string[] } | { ask: AllowlistQuestion } | { nothing: true };

export function isStrategySkill(skill: SkillInfo | undefined): boolean {
  return typeof skill?.strategy === "object" && skill.strategy !== null;
}

export function toggleAllowlist(
  draft: Pick<AgentConfig, "skills" | "strategy">,
  library: readonly SkillInfo[],
  name: string,
  canSwitchNow: boolean,
): AllowlistToggle {
  const skills = draft.skills ?? [];
  const skill = library.find((s) => s.name === name);
  const allowed = skills.includes(name);
  const bound = draft.strategy?.skill ?? null;
  if (!isStrategySkill(skill)) {
    if (allowed && skill?.reference === true) return { ask: { kind: "reference", name } };
    return { apply: allowed ? skills.filter((s) => s !== name) : [...skills, name] };
  }
  const allowedPlaybooks = skills.filter((s) => isStrategySkill(library.find((entry) => entry.name === s)));
  if (allowed) {
    if (name === bound) return { nothing: true };
    if (allowedPlaybooks.length === 1) return { ask: { kind: "clear", name } };
    return { apply: skills.filter((s) => s !== name) };
  }
  if (canSwitchNow) return { ask: { kind: "rebind", name, from: bound } };
  const replaces = allowedPlaybooks.find((s) => s !== name && s !== bound);
  if (replaces !== undefined) return { ask: { kind: "switch", name, replaces } };
  if (bound !== null && skills.includes(bound)) return { ask: { kind: "besideBound", name, bound } };
  return { apply: [...skills, name] };
}

/** The allowlist after a confirmed question (not the rebind, which writes through the caller). */
export function answerAllowlistQuestion(skills: readonly string[], question: AllowlistQuestion): string[] {
  switch (question.kind) {
    case "clear":
    case "reference":
      return skills.filter((s) => s !== question.name);
    case "switch":
      return [...skills.filter((s) => s !== question.replaces), question.name];
    case "besideBound":
      return [...skills, question.name];
    case "rebind":
      return [...skills];
  }
}

/** "Reset to default": the template's list, with the bound playbook kept allowed. */
export function defaultAllowlist(template: Pick<AgentConfig, "skills">, bound: string | undefined): string[] {
  const skills = [...(template.skills ?? [])];
  return bound !== undefined && !skills.includes(bound) ? [...skills, bound] : skills;
}
