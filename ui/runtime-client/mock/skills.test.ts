import { afterEach, describe, expect, it, vi } from "vitest";
import { skillNameFromSource } from "./skills";
import { startTestRuntime } from "./testing";

afterEach(() => {
  vi.useRealTimers();
});

describe("skill install", () => {
  it.each([
    ["https://git.example/acme/weather-edge.git/", "weather-edge"],
    ["https://git.example/acme/weather-edge", "weather-edge"],
    ["/home/me/skills/my-skill///", "my-skill"],
    ["plain", "plain"],
    ["/", "skill"],
    [".git", "skill"],
  ])("names %j as %j", (origin, name) => {
    expect(skillNameFromSource(origin)).toBe(name);
  });

  it("previews without recording, installs once, refuses a second install unless forced", async () => {
    const rt = startTestRuntime();
    const request = { source: "git", url: "https://git.example/acme/weather-edge.git/", ref: "v1" };
    const preview = await rt.ask("skills.install", { ...request, dryRun: true });
    expect(preview).toMatchObject({ installed: false, name: "weather-edge", shadowsOfficial: false, replacesUser: false });
    expect(preview.origin).toMatchObject({ source: "git", spec: request.url, git: { url: request.url, ref: "v1" } });
    const userSkills = async () => (await rt.ask("skills.list")).skills.filter((s: any) => s.source === "user");
    expect(await userSkills()).toEqual([]);

    expect(await rt.ask("skills.install", { ...request, expectName: "weather-edge" })).toMatchObject({ installed: true });
    expect(await userSkills()).toEqual([expect.objectContaining({ name: "weather-edge", tier: "user", granted: false })]);
    expect(await rt.refusal("skills.install", request)).toBe(
      'a skill named "weather-edge" already exists — pass force to overwrite',
    );
    expect(await rt.ask("skills.install", { ...request, force: true })).toMatchObject({ replacesUser: true });
    expect(await userSkills()).toHaveLength(1);
  });

  it("refuses a changed name and an official name without force", async () => {
    const rt = startTestRuntime();
    expect(await rt.refusal("skills.install", { source: "path", path: "/x/other", expectName: "mine" })).toBe(
      'skill name changed since preview: expected "mine", got "other"',
    );
    expect(await rt.refusal("skills.install", { source: "trevisk", ref: "news-digest" })).toBe(
      'a skill named "news-digest" already exists — pass force to overwrite',
    );
    const forced = await rt.ask("skills.install", { source: "trevisk", ref: "news-digest", force: true });
    expect(forced).toMatchObject({ shadowsOfficial: true, origin: { source: "git", spec: "news-digest" } });
  });
});

describe("skill execution grants", () => {
  it("grants only user skills, drops the grant on reinstall and removal", async () => {
    const rt = startTestRuntime();
    expect(await rt.refusal("skills.grantExec", { name: "news-digest" })).toBe(
      'skill "news-digest" is official — only user-installed skills need an execution grant',
    );
    await rt.ask("skills.install", { source: "path", path: "/s/tool" });
    expect(await rt.ask("skills.grantExec", { name: "tool", dryRun: true })).toMatchObject({ granted: false });
    expect(await rt.refusal("skills.revokeExec", { name: "tool" })).toBe('no execution grant for "tool"');
    await rt.ask("skills.grantExec", { name: "tool" });
    await rt.ask("skills.install", { source: "path", path: "/s/tool", force: true });
    expect(await rt.refusal("skills.revokeExec", { name: "tool" })).toBe('no execution grant for "tool"');
    expect(await rt.refusal("skills.remove", { name: "news-digest" })).toBe(
      "official skills can only be disabled, not removed",
    );
    expect(await rt.ask("skills.remove", { name: "tool" })).toEqual({ removed: "tool" });
    expect(await rt.refusal("skills.remove", { name: "tool" })).toBe('no user skill named "tool"');
  });
});

describe("research sources", () => {
  it("keeps a stored key flag when no key is given, clears it on an empty key, and never stores the key", async () => {
    const rt = startTestRuntime();
    const { sources } = await rt.ask("config.getSources");
    const [search, http] = sources;
    const saved = await rt.ask("config.setSources", {
      sources: [search, { ...http, apiKey: "" }, { id: "new-one", kind: "http", apiKey: "k3y" }],
    });
    expect(saved.sources.map((s: any) => [s.id, s.hasApiKey])).toEqual([
      ["web-search", true],
      ["court-listings", false],
      ["new-one", true],
    ]);
    expect(saved.fetch).toEqual({ enabled: true });
    expect(JSON.stringify(await rt.ask("config.getSources"))).not.toContain("k3y");
    const cleared = await rt.ask("config.setSources", { sources: [{ ...search, apiKey: "" }] });
    expect(cleared.sources[0].hasApiKey).toBe(false);
  });
});
