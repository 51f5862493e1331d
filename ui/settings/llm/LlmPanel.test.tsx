import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { scriptedClient } from "../testing/scriptedClient";
import { LlmPanel } from "./LlmPanel";
import type { LlmCredential } from "./llmRecords";

const providers = [
  { providerId: "openai", kind: "oauth", label: "OpenAI" },
  { providerId: "copilot", kind: "device_code", label: "Copilot" },
  { providerId: "halvorn", kind: "api_key", label: "Tavrelin API", baseURL: "https://proxy.example/v1" },
  { providerId: "custom", kind: "api_key", label: "Custom" },
];

const credential = (credId: string, extra: Partial<LlmCredential> = {}): LlmCredential => ({
  credId,
  providerId: credId.split(":")[0]!,
  label: credId,
  kind: credId.split(":")[1]!,
  signedIn: false,
  hasApiKey: true,
  active: false,
  ...extra,
});

function runtime(credentials: LlmCredential[] = []) {
  return scriptedClient({
    "auth.list": () => credentials,
    "auth.providers": () => providers,
    "config.getAgents": () => [],
    "agent.usage": () => Promise.reject(new Error("usage unreadable")),
    "account.status": () => ({ signedIn: true }),
    "auth.begin": (params: { deviceCode?: boolean }) =>
      params.deviceCode ? { kind: "device_code", verificationUrl: "https://dev.example", userCode: "ABCD-1234" } : { kind: "oauth", authorizeUrl: "https://auth.example" },
    "auth.poll": () => ({ phase: "pending" }),
    "auth.submitApiKey": () => null,
    "auth.cancel": () => null,
  });
}

afterEach(() => {
  vi.useRealTimers();
});

describe("LlmPanel", () => {
  it("opens the add form on an empty list with the maker provider chosen, guesses the wire and leaves out an empty base URL", async () => {
    const rt = runtime();
    render(<LlmPanel client={rt.client} />);
    const provider = await screen.findByLabelText("Provider");
    expect(provider).toHaveValue("halvorn");
    const url = screen.getByLabelText("Base URL");
    expect(url).toHaveValue("https://proxy.example/v1");
    const wire = screen.getByLabelText("Request format");
    fireEvent.change(url, { target: { value: "https://x.example/anthropic/" } });
    expect(wire).toHaveValue("anthropic");
    fireEvent.change(url, { target: { value: "  " } });
    expect(wire).toHaveValue("openai");
    fireEvent.change(screen.getByLabelText("API key"), { target: { value: "  sk-1 " } });
    fireEvent.click(screen.getByRole("button", { name: "Save key" }));
    expect(await screen.findByText("Connected Tavrelin API.")).toBeInTheDocument();
    expect(rt.paramsOf("auth.submitApiKey")).toEqual([{ providerId: "halvorn", key: "sk-1", wire: "openai" }]);
    // The reload after the connection finds the list still empty; the form stays closed.
    await waitFor(() => expect(rt.paramsOf("auth.list")).toHaveLength(2));
    expect(screen.queryByLabelText("Provider")).not.toBeInTheDocument();
  });

  it("keeps one poll timer across restarts, and an error stops it but keeps the browser flow for a pasted code", async () => {
    vi.useFakeTimers();
    const rt = runtime([credential("openai:oauth", { active: true })]);
    render(<LlmPanel client={rt.client} />);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    fireEvent.click(screen.getByRole("button", { name: "Add account" }));
    fireEvent.change(screen.getByLabelText("Provider"), { target: { value: "copilot" } });
    fireEvent.click(screen.getByRole("button", { name: "Get device code" }));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("ABCD-1234")).toBeInTheDocument();

    // Switching provider stops the device flow's poll; a new start polls once per interval.
    fireEvent.change(screen.getByLabelText("Provider"), { target: { value: "openai" } });
    fireEvent.click(screen.getByRole("button", { name: "Sign in in the browser" }));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    await act(async () => vi.advanceTimersByTimeAsync(1_500 * 3));
    expect(rt.paramsOf("auth.poll")).toHaveLength(3);

    rt.script["auth.poll"] = () => ({ phase: "error", error: "state mismatch" });
    await act(async () => vi.advanceTimersByTimeAsync(1_500));
    expect(screen.getByRole("alert")).toHaveTextContent("state mismatch");
    await act(async () => vi.advanceTimersByTimeAsync(1_500 * 4));
    expect(rt.paramsOf("auth.poll")).toHaveLength(4);

    rt.script["auth.submitCode"] = () => ({ phase: "success" });
    fireEvent.change(screen.getByLabelText("If the page shows a code, paste it here:"), { target: { value: " code-1 " } });
    fireEvent.click(screen.getByRole("button", { name: "Submit" }));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByRole("status")).toHaveTextContent("Connected.");
    expect(rt.paramsOf("auth.submitCode")).toEqual([{ code: "code-1" }]);
    expect(rt.paramsOf("auth.cancel")).toEqual([]);
  });

  it("shows the maker credential without Edit and with the wallet pill, the default without Make default or Remove, and no token line at 0 calls", async () => {
    const rt = runtime([credential("halvorn:api_key", { signedIn: false, active: true, label: "Tavrelin" }), credential("custom:api_key", { label: "Custom key" })]);
    rt.script["config.getAgents"] = () => [
      { agentId: "a1", llm: { credId: "halvorn:api_key", model: "0DA-1.0-35B-A3B" } },
      { agentId: "a2", llm: { credId: "halvorn:api_key", model: "gpt-5" } },
      { agentId: "a3", hidden: true, llm: { credId: "custom:api_key", model: "m" } },
    ];
    rt.script["agent.usage"] = () => [
      { agentId: "a1", inputTokens: 1_000_000, outputTokens: 234_567, calls: 4 },
      { agentId: "a3", inputTokens: 5, outputTokens: 5, calls: 0 },
    ];
    render(<LlmPanel client={rt.client} />);
    const maker = (await screen.findByText("Tavrelin")).closest("div.rounded-\\[12px\\]") as HTMLElement;
    expect(within(maker).getByText("signed in with wallet")).toBeInTheDocument();
    expect(within(maker).queryByRole("button")).not.toBeInTheDocument();
    expect(maker).toHaveTextContent("used by a1, a2 (gpt-5)");
    expect(maker).toHaveTextContent("1.2M tokens (1.0M in, 234.6k out)");
    const custom = screen.getByText("Custom key").closest("div.rounded-\\[12px\\]") as HTMLElement;
    expect(custom).toHaveTextContent("no agent uses it");
    expect(custom).not.toHaveTextContent("tokens");
    expect(within(custom).getByRole("button", { name: "Remove" })).toBeInTheDocument();
  });
});
