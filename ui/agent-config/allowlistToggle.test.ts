import { describe, expect, it } from "vitest";
import type { SkillInfo } from "../runtime-client/types";
import { answerAllowlistQuestion, defaultAllowlist, toggleAllowlist } from "./allowlistToggle";

const skill = (name: string, extra: Partial<SkillInfo> = {}): SkillInfo => ({
  name,
  version: "1.0.0",
  source: "official",
  description: "",
  enabled: true,
  ...extra,
});
const playbook = (name: string) => skill(name, { strategy: { venueClasses: ["binary"] } });
const library = [playbook("A"), playbook("B"), playbook("C"), skill("news"), skill("ref", { reference: true }), skill("broken", { strategyProblem: "bad" })];
const bound = (name: string | null, skills: string[]) => ({ skills, ...(name ? { strategy: { skill: name } } : {}) });

describe("toggleAllowlist", () => {
  it.each([
    ["the bound playbook cannot be unchecked", bound("A", ["A"]), "A", false, { nothing: true }],
    ["a second playbook beside the bound one asks", bound("A", ["A"]), "B", false, { ask: { kind: "besideBound", name: "B", bound: "A" } }],
    ["with A bound and B allowed, adding C switches out B", bound("A", ["A", "B"]), "C", false, { ask: { kind: "switch", name: "C", replaces: "B" } }],
    ["the only allowed playbook asks before clearing", bound(null, ["B"]), "B", false, { ask: { kind: "clear", name: "B" } }],
    ["an allowed playbook beside another goes at once", bound("A", ["A", "B"]), "B", false, { apply: ["A"] }],
    ["nothing bound or allowed: added at once", bound(null, ["news"]), "B", false, { apply: ["news", "B"] }],
    ["with the immediate switch, any new playbook rebinds", bound("A", ["A"]), "B", true, { ask: { kind: "rebind", name: "B", from: "A" } }],
    ["the immediate switch with nothing bound", bound(null, []), "B", true, { ask: { kind: "rebind", name: "B", from: null } }],
    ["an allowed reference add-on asks", bound("A", ["A", "ref"]), "ref", false, { ask: { kind: "reference", name: "ref" } }],
    ["another add-on goes at once either way", bound("A", ["A", "news"]), "news", false, { apply: ["A"] }],
    ["a skill with only a strategy problem is an add-on", bound("A", ["A"]), "broken", true, { apply: ["A", "broken"] }],
  ])("%s", (_name, draft, name, canSwitch, expected) => {
    expect(toggleAllowlist(draft, library, name, canSwitch)).toEqual(expected);
  });

  it("answers the questions and resets with the bound playbook kept", () => {
    expect(answerAllowlistQuestion(["A", "B"], { kind: "switch", name: "C", replaces: "B" })).toEqual(["A", "C"]);
    expect(answerAllowlistQuestion(["A"], { kind: "besideBound", name: "B", bound: "A" })).toEqual(["A", "B"]);
    expect(answerAllowlistQuestion(["B", "news"], { kind: "clear", name: "B" })).toEqual(["news"]);
    expect(defaultAllowlist({ skills: ["news"] }, "A")).toEqual(["news", "A"]);
  });
});
