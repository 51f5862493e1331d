import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { installFakeHostBridge, type FakeHostBridge } from "../../runtime-client/testing/fakeHostBridge";
import { deferred, scriptedClient } from "../testing/scriptedClient";
import { SkillsPanel } from "./SkillsPanel";
import type { SkillInfo } from "./skillRecords";

const skill = (name: string, extra: Partial<SkillInfo> = {}): SkillInfo => ({
  name,
  source: "official",
  version: "1.0.0",
  description: `${name} skill`,
  enabled: true,
  ...extra,
});

function runtime(library: SkillInfo[] = [skill("alpha"), skill("beta"), skill("docs", { reference: true, referenceCost: "venue rules" })]) {
  let disabled: string[] = [];
  return scriptedClient({
    "skills.list": () => ({ skills: library.map((s) => ({ ...s, enabled: !disabled.includes(s.name) })) }),
    "config.getAgents": () => [],
    "skills.browse": () => ({
      items: [
        { slug: "poly-scan", displayName: "Poly scan", summary: "polymarket scanner" },
        { slug: "recipes", displayName: "Recipes", summary: "Cooks dinner" },
      ],
    }),
    "config.getSkills": async () => ({ disabled: [...disabled] }),
    "config.setSkills": async (params: { disabled: string[] }) => {
      // A write lands a little later than its read, as it does over the pipe.
      await new Promise((r) => setTimeout(r, 5));
      disabled = params.disabled;
      return { disabled };
    },
    "skills.install": (params: { dryRun?: boolean; path?: string }) => ({
      name: params.path ? "folder-skill" : "poly-scan",
      files: 3,
      totalBytes: 900,
      warnings: [],
      eligible: true,
      origin: params.dryRun ? undefined : { git: { commit: "0123456789abcdef0123" } },
    }),
  });
}

let host: FakeHostBridge | undefined;
afterEach(() => {
  host?.remove();
  host = undefined;
});

describe("SkillsPanel", () => {
  it("previews only the first of three dropped folders, then installs pinned to the previewed name", async () => {
    host = installFakeHostBridge();
    const rt = runtime();
    render(<SkillsPanel client={rt.client} onInstallRefConsumed={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: "Add from folder" }));
    expect(await screen.findByText("Drop a skill folder anywhere on the window")).toBeInTheDocument();
    act(() => host!.emit("windowFileDrop", { paths: ["/home/me/skills/x/SKILL.md", "/b", "/c"] }));

    const dialog = await screen.findByRole("dialog");
    expect(screen.getByText("One skill at a time: only the first folder is used.")).toBeInTheDocument();
    expect(rt.paramsOf("skills.install")).toEqual([{ source: "path", path: "/home/me/skills/x", dryRun: true }]);
    fireEvent.click(within(dialog).getByRole("button", { name: "Install folder-skill" }));
    expect(await screen.findByText("Installed folder-skill (0123456789ab).")).toBeInTheDocument();
    expect(rt.paramsOf("skills.install")[1]).toEqual({ source: "path", path: "/home/me/skills/x", expectName: "folder-skill" });

    fireEvent.click(screen.getByRole("button", { name: /^Installed/ }));
    expect(host.attached("windowFileDrop")).toBe(0);
  });

  it("previews the folder chosen in the native folder chooser, and shows why the chooser failed", async () => {
    host = installFakeHostBridge();
    const answers: unknown[] = ["/srv/skills/y", null];
    host.answer("plugin:dialog|open", () => (answers.length ? answers.shift() : Promise.reject("no display")));
    const rt = runtime();
    render(<SkillsPanel client={rt.client} onInstallRefConsumed={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: "Add from folder" }));
    fireEvent.click(await screen.findByRole("button", { name: "Choose folder…" }));
    // The chooser's page module is loaded on first use, which can take a while on a busy machine.
    expect(await screen.findByRole("dialog", {}, { timeout: 15_000 })).toBeInTheDocument();
    expect(host.calls.find((c) => c.command === "plugin:dialog|open")?.args).toEqual({
      options: { directory: true, multiple: false, title: "Choose a skill folder" },
    });
    expect(rt.paramsOf("skills.install")).toEqual([{ source: "path", path: "/srv/skills/y", dryRun: true }]);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));

    fireEvent.click(screen.getByRole("button", { name: "Choose folder…" }));
    await waitFor(() => expect(screen.getByRole("button", { name: "Choose folder…" })).toBeEnabled());
    fireEvent.click(screen.getByRole("button", { name: "Choose folder…" }));
    expect(await screen.findByText(/The folder chooser did not open \(no display\)/)).toBeInTheDocument();
    expect(rt.paramsOf("skills.install")).toHaveLength(1);
  });

  it("removes a drop listener whose registration completes after the panel left", async () => {
    host = installFakeHostBridge();
    host.holdListening();
    const { unmount } = render(<SkillsPanel client={runtime().client} onInstallRefConsumed={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: "Add from folder" }));
    unmount();
    await host.confirmListening();
    expect(host.attached()).toBe(0);
  });

  it("sends force only when the overwrite box is ticked, and keeps the dialog open on a refusal", async () => {
    const rt = runtime();
    rt.script["skills.install"] = (params: { dryRun?: boolean; force?: boolean }) => {
      if (params.dryRun) return { name: "poly-scan", warnings: ["runs a shell command"], replacesUser: true };
      if (!params.force) throw new Error('a user skill named "poly-scan" exists; pass force to replace it');
      return { name: "poly-scan" };
    };
    render(<SkillsPanel client={rt.client} onInstallRefConsumed={() => undefined} />);
    fireEvent.click(await screen.findByRole("button", { name: "Install" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("runs a shell command")).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("button", { name: "Install poly-scan" }));
    expect(await within(dialog).findByText(/pass force to replace it/)).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "Overwrite the existing poly-scan" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Install poly-scan" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(rt.paramsOf("skills.install").slice(1)).toEqual([
      { source: "trevisk", ref: "poly-scan", expectName: "poly-scan" },
      { source: "trevisk", ref: "poly-scan", expectName: "poly-scan", force: true },
    ]);
  });

  it("takes a deep-link reference into the marketplace search with show-all on, installing nothing", async () => {
    const rt = runtime();
    const consumed = vi.fn();
    const { rerender } = render(<SkillsPanel client={rt.client} onInstallRefConsumed={consumed} />);
    fireEvent.click(screen.getByRole("button", { name: /^Installed/ }));
    rerender(<SkillsPanel client={rt.client} pendingInstallRef="recipes" onInstallRefConsumed={consumed} />);
    expect(consumed).toHaveBeenCalledTimes(1);
    expect(await screen.findByRole("searchbox")).toHaveValue("recipes");
    expect(await screen.findByText("Recipes")).toBeInTheDocument();
    expect(screen.getByText("Showing the full catalogue.")).toBeInTheDocument();
    expect(rt.paramsOf("skills.install")).toEqual([]);
  });

  it("runs quick switches one after another so none is lost, and asks before switching a reference off", async () => {
    const rt = runtime();
    render(<SkillsPanel client={rt.client} onInstallRefConsumed={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: /^Installed/ }));
    fireEvent.click(await screen.findByRole("checkbox", { name: "Enabled alpha" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Enabled beta" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Enabled docs" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("You will lose: venue rules")).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("button", { name: "Disable anyway" }));
    await waitFor(() => expect(screen.getByRole("checkbox", { name: "Enabled docs" })).not.toBeChecked());
    expect(rt.paramsOf("config.setSkills").map((p) => p.disabled)).toEqual([["alpha"], ["alpha", "beta"], ["alpha", "beta", "docs"]]);

    fireEvent.click(screen.getByRole("checkbox", { name: "Enabled docs" }));
    await waitFor(() => expect(screen.getByRole("checkbox", { name: "Enabled docs" })).toBeChecked());
    expect(rt.paramsOf("config.setSkills").at(-1)).toEqual({ disabled: ["alpha", "beta"] });
  });

  it("shows only the newest preview when an older one answers late", async () => {
    const rt = runtime();
    const slow = deferred();
    rt.script["skills.install"] = (params: { path?: string }) => (params.path === "/slow" ? slow.promise : { name: "fast-skill" });
    render(<SkillsPanel client={rt.client} onInstallRefConsumed={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: "Add from folder" }));
    const field = screen.getByLabelText("/Users/you/skills/my-skill");
    fireEvent.change(field, { target: { value: "/slow" } });
    fireEvent.click(screen.getByRole("button", { name: "Preview" }));
    fireEvent.change(field, { target: { value: "/fast" } });
    fireEvent.click(screen.getByRole("button", { name: "Preview" }));
    expect(await screen.findByRole("dialog", { name: "Install fast-skill?" })).toBeInTheDocument();
    await act(async () => slow.resolve({ name: "slow-skill" }));
    expect(screen.getByRole("dialog", { name: "Install fast-skill?" })).toBeInTheDocument();
  });
});
