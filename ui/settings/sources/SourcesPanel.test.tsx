import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { evidenceSourceDefinition, evidenceSourceId } from "../../runtime-client/endpoints";
import { deferred, scriptedClient, type Deferred } from "../testing/scriptedClient";
import { SourcesPanel } from "./SourcesPanel";
import type { ResearchSource } from "./sourceRecords";

const web: ResearchSource = { id: "web", kind: "tavily", enabled: true, hasApiKey: true, rateLimit: 3 };
const api: ResearchSource = {
  id: "api",
  kind: "http",
  enabled: false,
  hasApiKey: false,
  request: { method: "GET", urlTemplate: "https://a.example/{q}", headers: { X: "1" } },
  response: { fields: { title: "t" } },
};

/** A runtime that stores the written list and answers it with the key flags it keeps. */
function runtime(initial: ResearchSource[], options: { hold?: boolean } = {}) {
  let stored = initial.map((s) => ({ ...s }));
  const pending: Deferred[] = [];
  const scripted = scriptedClient({
    "config.getSources": () => ({ sources: stored, fetch: { enabled: true } }),
    "sources.usage": () => null,
    "config.setSources": async (params: { sources: ResearchSource[] }) => {
      if (options.hold) {
        const gate = deferred();
        pending.push(gate);
        await gate.promise;
      }
      stored = params.sources.map(({ apiKey, ...s }) => ({
        ...s,
        hasApiKey: apiKey ? apiKey !== "" : (stored.find((o) => o.id === s.id)?.hasApiKey ?? false),
      }));
      return { sources: stored, fetch: { enabled: true } };
    },
  });
  return { ...scripted, pending, stored: () => stored };
}

const card = (id: string) => screen.getByText(id, { selector: "bdi.font-mono" }).closest("div.rounded-\\[12px\\]") as HTMLElement;

describe("SourcesPanel", () => {
  it("runs one save at a time, so a second switch made after the first keeps both changes", async () => {
    const rt = runtime([web, api], { hold: true });
    render(<SourcesPanel client={rt.client} />);
    const apiSwitch = await within(await waitFor(() => card("api"))).findByRole("checkbox");
    const webSwitch = within(card("web")).getByRole("checkbox");

    fireEvent.click(webSwitch);
    await waitFor(() => expect(rt.pending).toHaveLength(1));
    expect(apiSwitch).toBeDisabled();
    expect(screen.getByRole("button", { name: "+ Add source" })).toBeEnabled();
    await act(async () => rt.pending[0]!.resolve(undefined));
    await waitFor(() => expect(apiSwitch).toBeEnabled());

    fireEvent.click(apiSwitch);
    await waitFor(() => expect(rt.pending).toHaveLength(2));
    await act(async () => rt.pending[1]!.resolve(undefined));
    await waitFor(() => expect(apiSwitch).toBeChecked());

    const [, second] = rt.paramsOf("config.setSources");
    expect(second.sources).toEqual([
      { id: "web", kind: "tavily", enabled: false, rateLimit: 3 },
      { id: "api", kind: "http", enabled: true, request: api.request, response: api.response },
    ]);
    expect(JSON.stringify(rt.paramsOf("config.setSources"))).not.toContain("hasApiKey");
    expect(rt.calls.filter((c) => c.method === "config.setSources").every((c) => !("fetch" in c.params))).toBe(true);
  });

  it("refuses a duplicate id before any call, the kind standing in for an empty name", async () => {
    const rt = runtime([{ ...web, id: "tavily" }]);
    render(<SourcesPanel client={rt.client} />);
    fireEvent.click(await screen.findByRole("button", { name: "+ Add source" }));
    fireEvent.click(screen.getByRole("button", { name: "Add source" }));
    expect(await screen.findByText("A source named tavily already exists.")).toBeInTheDocument();
    expect(rt.paramsOf("config.setSources")).toEqual([]);
  });

  it("adds an http source and closes the form with the added note", async () => {
    const rt = runtime([web]);
    render(<SourcesPanel client={rt.client} />);
    fireEvent.click(await screen.findByRole("button", { name: "+ Add source" }));
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: " court " } });
    fireEvent.change(screen.getByLabelText("Kind"), { target: { value: "http" } });
    fireEvent.change(screen.getByLabelText(/URL or command/), { target: { value: " https://c.example/{q} " } });
    fireEvent.click(screen.getByRole("button", { name: "Add source" }));
    expect(await screen.findByText("Added court.")).toBeInTheDocument();
    expect(rt.paramsOf("config.setSources")[0].sources[1]).toEqual({
      id: "court",
      kind: "http",
      enabled: true,
      apiKey: "",
      tool: { name: "source.court", description: "", params: { properties: {} } },
      request: { method: "GET", urlTemplate: "https://c.example/{q}" },
      response: { fields: {} },
    });
  });

  it.each([
    ["name of a new source", "+ Add source", /^Name/],
    ["label of a stored one", "Edit", /^Label/],
  ])("holds the %s at 64 characters and says so once it is full", async (_field, opener, label) => {
    render(<SourcesPanel client={runtime([api]).client} />);
    fireEvent.click(await screen.findByRole("button", { name: opener }));
    const field = screen.getByLabelText(label);
    expect(field).toHaveAttribute("maxLength", "64");
    fireEvent.change(field, { target: { value: "s".repeat(63) } });
    expect(screen.queryByText("At most 64 characters.")).not.toBeInTheDocument();
    fireEvent.change(field, { target: { value: "s".repeat(64) } });
    expect(screen.getByText("At most 64 characters.")).toBeInTheDocument();
  });

  it("edits with a trimmed key, keeps the stored key for blanks, and stays open beside a failure", async () => {
    const rt = runtime([api]);
    render(<SourcesPanel client={rt.client} />);
    fireEvent.click(await screen.findByRole("button", { name: "Edit" }));
    fireEvent.change(screen.getByLabelText(/API key/), { target: { value: "  \n" } });
    fireEvent.change(screen.getByLabelText("URL template"), { target: { value: "https://b.example/{q}" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByRole("button", { name: "Save" })).not.toBeInTheDocument());
    expect(rt.paramsOf("config.setSources")[0].sources[0]).not.toHaveProperty("apiKey");
    expect(rt.paramsOf("config.setSources")[0].sources[0].request).toEqual({ method: "GET", urlTemplate: "https://b.example/{q}", headers: { X: "1" } });

    rt.script["config.setSources"] = () => Promise.reject(new Error("sources must have unique ids"));
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    fireEvent.change(screen.getByLabelText(/API key/), { target: { value: " sk-9 " } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("sources must have unique ids");
    expect(screen.getByLabelText(/API key/)).toHaveValue(" sk-9 ");
    expect(rt.paramsOf("config.setSources")[1].sources[0].apiKey).toBe("sk-9");
  });

  it("offers the built-in source only on an empty list, then shows it with usage and without Edit or key pill", async () => {
    let stored: ResearchSource[] = [];
    const rt = scriptedClient({
      "config.getSources": () => ({ sources: stored }),
      "sources.usage": () => ({ requests: 12345, since: "2025-03-01T00:00:00Z" }),
      "config.setSources": (params: { sources: ResearchSource[] }) => {
        stored = params.sources;
        return { sources: stored };
      },
    });
    render(<SourcesPanel client={rt.client} />);
    fireEvent.click(await screen.findByRole("button", { name: "Add the Tavrelin evidence source" }));
    expect(await screen.findByText(evidenceSourceId)).toBeInTheDocument();
    expect(rt.paramsOf("config.setSources")[0].sources).toEqual([evidenceSourceDefinition()]);
    const builtIn = card(evidenceSourceId);
    expect(within(builtIn).queryByRole("button", { name: "Edit" })).not.toBeInTheDocument();
    expect(within(builtIn).queryByText(/key/i)).not.toBeInTheDocument();
    expect(within(builtIn).getByText(/12,345 requests across all wallets since/)).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Add the Tavrelin evidence source" })).not.toBeInTheDocument();
  });
});
