import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import { activateAgentRuntime } from "../runtime-client/activation";
import { withApprovalsChangedNotify } from "../runtime-client/transport";
import type { SidecarExit, SidecarLifecycle } from "../runtime-client/lifecycle";
import { installFakeHostBridge } from "../runtime-client/testing/fakeHostBridge";
import { App } from "./App";
import { setLocale } from "../kit/i18n";
import { takeKeptRoute } from "../kit/navigation";

type Answer = unknown | ((params: unknown) => unknown);

// A transport answering from a table; an Error value is thrown, a function is called with the params.
function fakeTransport(table: Record<string, Answer>) {
  const calls: { method: string; params: unknown }[] = [];
  const transport = async (method: string, params: unknown) => {
    calls.push({ method, params });
    if (!(method in table)) throw new Error(`no answer for ${method}`);
    const answer = table[method];
    if (answer instanceof Error) throw answer;
    return typeof answer === "function" ? (answer as (p: unknown) => unknown)(params) : answer;
  };
  return { transport, calls, table };
}

const agent = (agentId: string, name?: string) => ({ agentId, name, enabled: true, walletIndex: 0 });

function runtime(overrides: Record<string, Answer> = {}) {
  return fakeTransport({
    "wallet.status": { hasWallet: true, unlocked: true, backedUp: true, tradingAddress: "0xabc" },
    "config.getAgents": [agent("a1", "Alpha")],
    "approval.pending": [],
    "account.status": { signedIn: false, hasApiKey: false },
    "autonomy.status": { globalStopped: false, controllerStopped: false, agents: [] },
    "chat.sessions": [],
    "config.setOutputLanguage": null,
    "agent.start": null,
    ...overrides,
  });
}

function fakeLifecycle() {
  let exitListener: (exit: SidecarExit) => void = () => undefined;
  const lifecycle: SidecarLifecycle = {
    onExit: (listener) => {
      exitListener = listener;
      return () => undefined;
    },
    onRestart: () => () => undefined,
    restart: async () => undefined,
  };
  return { lifecycle, exit: (e: SidecarExit) => act(() => exitListener(e)) };
}

// The command menu scrolls the selected item into view; jsdom has no layout to scroll.
Element.prototype.scrollIntoView ??= function scrollIntoView() {};

afterEach(() => {
  setLocale("en");
  localStorage.clear();
});

describe("the start decision", () => {
  it("shows the splash until wallet.status answers, then the onboarding for no wallet", async () => {
    const waiting: ((v: unknown) => void)[] = [];
    const { transport, calls } = runtime({ "wallet.status": () => new Promise((resolve) => waiting.push(resolve)) });
    render(<App transport={transport} />);
    expect(screen.getByRole("status")).toHaveTextContent("Welcome to");
    // The shell poll already runs behind the splash.
    await waitFor(() => expect(calls.map((c) => c.method)).toContain("config.getAgents"));
    await act(async () => waiting.forEach((answer) => answer({ hasWallet: false, unlocked: false, backedUp: false })));
    // The onboarding comes in a chunk of its own; the splash stands until it is there.
    await waitFor(() => expect(document.querySelector('[data-screen="onboarding"]')).not.toBeNull());
  });

  it.each([
    ["a wallet", { hasWallet: true, unlocked: true, backedUp: true }],
    ["a failing check", new Error("runtime down")],
  ])("shows the main layout for %s", async (_, status) => {
    const { transport } = runtime({ "wallet.status": status });
    render(<App transport={transport} />);
    expect(await screen.findByRole("heading", { name: "Dashboard", level: 1 })).toBeInTheDocument();
    // The dashboard's own chunk can arrive after the top bar's heading.
    await waitFor(() => expect(document.querySelector('[data-screen="dashboard"]')).not.toBeNull());
  });
  it("a relaunched runtime reloads the page, even while the onboarding shows", async () => {
    let restarted: () => void = () => undefined;
    const lifecycle: SidecarLifecycle = {
      onExit: () => () => undefined,
      onRestart: (listener) => {
        restarted = listener;
        return () => undefined;
      },
      restart: async () => undefined,
    };
    const reloads: number[] = [];
    const { transport } = runtime({ "wallet.status": { hasWallet: false, unlocked: false, backedUp: false } });
    render(<App transport={transport} lifecycle={lifecycle} reloadPage={() => reloads.push(1)} startRoute="chat:t7" />);
    await waitFor(() => expect(document.querySelector('[data-screen="onboarding"]')).not.toBeNull());
    act(() => restarted());
    expect(reloads).toHaveLength(1);
    // The reloaded page opens where the user was, once.
    expect(takeKeptRoute()).toBe("chat:t7");
    expect(takeKeptRoute()).toBeNull();
  });
});

describe("the main layout", () => {
  it("opens and closes the palette with Ctrl+K, narrows it by typing and runs the chosen command", async () => {
    const user = userEvent.setup();
    const { transport } = runtime();
    render(<App transport={transport} />);
    await screen.findByRole("heading", { name: "Dashboard", level: 1 });
    await user.keyboard("{Control>}k{/Control}");
    const palette = await screen.findByRole("dialog");
    expect(within(palette).getByText("Open Alpha")).toBeInTheDocument();
    await user.keyboard("{Control>}K{/Control}");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    await user.keyboard("{Meta>}k{/Meta}");
    await user.type(await screen.findByPlaceholderText("Type a command or search…"), "open alp");
    expect(screen.queryByText("Go to Agents")).toBeNull();
    await user.click(screen.getByText("Open Alpha"));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(screen.getByRole("heading", { name: "Alpha" })).toBeInTheDocument();

    // Back lands on the section root of an agent workspace: the agents list.
    await user.click(screen.getByRole("button", { name: "Back" }));
    expect(await screen.findByRole("heading", { name: "Agents" })).toBeInTheDocument();
  });

  it("Ctrl+K does not open the palette over an open dialog", async () => {
    const user = userEvent.setup();
    const { transport } = runtime({ "wallet.status": { hasWallet: true, unlocked: false, backedUp: true } });
    render(<App transport={transport} />);
    await screen.findByRole("dialog", { name: "Unlock wallet" });
    await user.keyboard("{Control>}k{/Control}");
    expect(screen.getAllByRole("dialog")).toHaveLength(1);
    expect(screen.queryByPlaceholderText("Type a command or search…")).toBeNull();

    await user.click(screen.getByRole("button", { name: "Later" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await user.keyboard("{Control>}k{/Control}");
    expect(await screen.findByPlaceholderText("Type a command or search…")).toBeInTheDocument();
  });

  it("the palette's Run on a locked wallet opens the unlock dialog instead of starting", async () => {
    const user = userEvent.setup();
    const { transport, calls } = runtime({ "wallet.status": { hasWallet: true, unlocked: false, backedUp: true } });
    render(<App transport={transport} />);
    await user.click(await screen.findByRole("button", { name: "Later" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await user.keyboard("{Control>}k{/Control}");
    await user.click(await screen.findByText("Run Alpha"));
    expect(await screen.findByRole("dialog", { name: "Unlock wallet" })).toBeInTheDocument();
    expect(calls.map((c) => c.method)).not.toContain("agent.start");
  });

  it("stop all asks first, keeps the dialog open with the error on failure, and closes on success", async () => {
    const user = userEvent.setup();
    let refuse = true;
    const { transport, calls } = runtime({
      "autonomy.stop": () => {
        if (refuse) throw new Error("runtime busy");
        return null;
      },
    });
    render(<App transport={transport} />);
    await user.click(await screen.findByRole("button", { name: "Stop all" }));
    const dialog = await screen.findByRole("dialog", { name: "Stop all agents" });
    expect(calls.map((c) => c.method)).not.toContain("autonomy.stop");
    await user.click(within(dialog).getByRole("button", { name: "Stop all" }));
    expect(await within(dialog).findByText("runtime busy")).toBeInTheDocument();
    refuse = false;
    await user.click(within(dialog).getByRole("button", { name: "Stop all" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(calls.filter((c) => c.method === "autonomy.stop").map((c) => c.params)).toEqual([null, null]);
  });

  it("shows the banners in their fixed order", async () => {
    const { lifecycle, exit } = fakeLifecycle();
    const { transport } = runtime({
      "wallet.status": { hasWallet: true, unlocked: false, backedUp: true },
      "account.status": { signedIn: true, hasApiKey: true },
      "account.balance": { balanceUusd: 0, lots: [] },
      "account.usage": { totals: { costUusd: 0 } },
      "autonomy.status": { globalStopped: false, controllerStopped: true, agents: [] },
    });
    render(<App transport={transport} lifecycle={lifecycle} />);
    // The locked wallet's unlock dialog may already be open over the layout (hiding it from roles).
    await screen.findByRole("heading", { name: "Dashboard", level: 1, hidden: true });
    exit({ status: "exit code: 3", logPath: "/logs/sidecar.log" });
    await waitFor(() =>
      expect([...document.querySelectorAll("[data-banner]")].map((b) => b.getAttribute("data-banner"))).toEqual([
        "sidecarExit",
        "protectionStopped",
        "walletLocked",
        "outOfCredit",
      ]),
    );
    expect(screen.getByText("Log: /logs/sidecar.log")).toBeInTheDocument();
  });

  it("opens the unlock dialog by itself once per locked spell", async () => {
    const user = userEvent.setup();
    const walletStatus = { hasWallet: true, unlocked: false, backedUp: true };
    const { transport } = runtime({ "wallet.status": () => ({ ...walletStatus }) });
    render(<App transport={transport} />);
    await user.click(await screen.findByRole("button", { name: "Later" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    // An activation's end runs the poll again: still locked, so it stays closed.
    await act(async () => void (await activateAgentRuntime()));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(screen.queryByRole("dialog")).toBeNull();

    walletStatus.unlocked = true;
    await act(async () => void (await activateAgentRuntime()));
    await waitFor(() => expect(screen.queryByText("Your wallet is locked. Agents cannot trade until you unlock it.")).toBeNull());
    walletStatus.unlocked = false;
    await act(async () => void (await activateAgentRuntime()));
    expect(await screen.findByRole("dialog", { name: "Unlock wallet" })).toBeInTheDocument();
  });

  it("a decision moves the sidebar's count at once, by one extra read", async () => {
    let pending = [{ id: "p1" }, { id: "p2" }];
    const { transport, calls } = runtime({ "approval.pending": () => pending });
    render(<App transport={transport} />);
    const badge = () => screen.getByRole("button", { name: /^Dashboard/ }).textContent;
    await waitFor(() => expect(badge()).toBe("Dashboard2"));
    const reads = () => calls.filter((c) => c.method === "approval.pending").length;
    const before = reads();
    // A decision made through any client of the UI, the dashboard's, a workspace's or the chat's.
    pending = [{ id: "p2" }];
    await act(() => withApprovalsChangedNotify(async () => ({ ok: true }))("approval.resolve", { id: "p1" }));
    // Well inside the shell's 10 s poll.
    await waitFor(() => expect(badge()).toBe("Dashboard1"));
    expect(reads() - before).toBe(1);
  });

  it("opens the unlock dialog from the start check before the main layout, and keeps the same dialog behind it", async () => {
    const user = userEvent.setup();
    // The poll's first call never answers, so only the start check can have seen the lock.
    const { transport } = runtime({
      "wallet.status": { hasWallet: true, unlocked: false, backedUp: true },
      "config.getAgents": () => new Promise<never>(() => undefined),
    });
    // What the page gained first, in the order the commits made it: the dialog's field, or the sidebar.
    const firsts: string[] = [];
    let firstField: Element | null = null;
    const watch = new MutationObserver((records) => {
      for (const record of records)
        for (const node of record.addedNodes) {
          if (!(node instanceof Element)) continue;
          const field = node.matches("input[type=password]") ? node : node.querySelector("input[type=password]");
          if (field && !firstField) {
            firstField = field;
            firsts.push("dialog");
          }
          if ((node.matches("nav") || node.querySelector("nav")) && !firsts.includes("layout")) firsts.push("layout");
        }
    });
    watch.observe(document.body, { childList: true, subtree: true });
    render(<App transport={transport} />);
    await waitFor(() => expect(document.querySelector('[data-screen="dashboard"]')).not.toBeNull());
    watch.disconnect();
    expect(firsts).toEqual(["dialog", "layout"]);
    const field = within(screen.getByRole("dialog", { name: "Unlock wallet" })).getByLabelText(/unlock passphrase/i);
    expect(field).toBe(firstField);
    expect(field).toHaveFocus();
    await user.keyboard("typed");
    expect(field).toHaveValue("typed");
  });

  it("shows the unlocked frame on the unlock's own answer, and the next key reaches the page at once", async () => {
    const user = userEvent.setup();
    let unlocked = false;
    // After the unlock the poll's calls never answer: whatever the frame shows then comes from the unlock.
    const hang = new Promise<never>(() => undefined);
    const { transport } = runtime({
      "wallet.status": () => (unlocked ? hang : { hasWallet: true, unlocked: false, backedUp: true }),
      "config.getAgents": () => (unlocked ? hang : [agent("a1", "Alpha")]),
      "wallet.unlock": () => {
        unlocked = true;
        return { unlocked: true };
      },
    });
    render(<App transport={transport} />);
    const dialog = await screen.findByRole("dialog", { name: "Unlock wallet" });
    await user.type(within(dialog).getByLabelText(/unlock passphrase/i), "good passphrase{Enter}");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(document.querySelector('[data-banner="walletLocked"]')).toBeNull();
    expect(screen.queryByText("Wallet locked")).toBeNull();
    await user.keyboard("{Control>}k{/Control}");
    expect(await screen.findByPlaceholderText("Type a command or search…")).toBeInTheDocument();
  });

  it("places the credit dock except on the account panel and the chat routes", async () => {
    const user = userEvent.setup();
    const { transport } = runtime({
      "account.status": { signedIn: true, hasApiKey: true },
      "account.balance": { balanceUusd: 9_000, lots: [] },
      "account.usage": { totals: { costUusd: 100 } },
    });
    render(<App transport={transport} />);
    const dock = () => document.querySelector("[data-credit-dock]");
    await waitFor(() => expect(dock()).not.toBeNull());
    await user.click(screen.getByRole("button", { name: "Settings" }));
    await waitFor(() => expect(dock()).toBeNull());
    // The first click on Chats collapses the (short) list, the second opens it again.
    await user.click(screen.getByRole("button", { name: /^Chats/ }));
    await user.click(screen.getByRole("button", { name: /^Chats/ }));
    await user.click(screen.getByRole("button", { name: "+ New chat" }));
    await screen.findByRole("heading", { name: "New chat" });
    expect(dock()).toBeNull();
  });

  it("sends the output language now and after a change of locale", async () => {
    const { transport, calls } = runtime();
    render(<App transport={transport} />);
    await screen.findByRole("heading", { name: "Dashboard", level: 1 });
    act(() => {
      void setLocale("vi");
    });
    await waitFor(() =>
      expect(calls.filter((c) => c.method === "config.setOutputLanguage").map((c) => c.params)).toEqual([
        { language: "en" },
        { language: "vi" },
      ]),
    );
    expect(screen.getByRole("heading", { name: "Bảng điều khiển", level: 1 })).toBeInTheDocument();
  });
});

it("a skill-install deep link opens the skills panel, in the desktop host", async () => {
  const host = installFakeHostBridge();
  host.answer("deep_link_pending_install_ref", () => "");
  host.answer("set_keep_awake", () => null);
  host.answer("plugin:updater|check", () => null);
  try {
    const { transport } = runtime();
    render(<App transport={transport} />);
    await screen.findByRole("heading", { name: "Dashboard", level: 1 });
    act(() => host.emit("deep-link:skills-install", { ref: "" }));
    expect(screen.getByRole("heading", { name: "Dashboard", level: 1 })).toBeInTheDocument();
    act(() => host.emit("deep-link:skills-install", { ref: "skill-ref-1" }));
    expect(await screen.findByRole("heading", { name: "Settings · Skills" })).toBeInTheDocument();
    await waitFor(() =>
      expect(document.querySelector("[data-settings-panel]")?.getAttribute("data-settings-panel")).toBe("skills"),
    );
    expect(host.calls.filter((c) => c.command === "set_keep_awake").map((c) => c.args.enabled)[0]).toBe(false);
  } finally {
    host.remove();
  }
});
