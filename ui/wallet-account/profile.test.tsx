import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { scriptedClient } from "../agent-config/testing";
import { normalizeInviteCode } from "./inviteCode";
import { ProfileDialog } from "./ProfileDialog";

describe("normalizeInviteCode", () => {
  it.each([
    ["ab-c1d0e9xyz", "ABCDE9"],
    ["il0o", ""],
    ["  tvr 7qx ", "TVR7QX"],
    ["é漢ab", "AB"],
    ["", ""],
  ])("%j gives %j", (typed, code) => {
    expect(normalizeInviteCode(typed)).toBe(code);
  });
});

function profileRuntime(extra: Record<string, (p: any) => unknown> = {}) {
  return scriptedClient({
    "points.balance": () => ({ total: 12_345, wallets: 1, epochs: [] }),
    "points.ledger": () => ({ entries: [], truncated: false, limit: 50 }),
    "referral.code": () => ({ inviteCode: "TVR7QX" }),
    "referral.binding": () => ({ bound: false, inviter: "" }),
    ...extra,
  });
}

function openProfile(client: ReturnType<typeof profileRuntime>["client"], props: { creditUusd?: number | null; onNavigate?: () => void; onOpenChange?: () => void } = {}) {
  return render(
    <ProfileDialog
      open
      onOpenChange={props.onOpenChange ?? vi.fn()}
      client={client}
      address="0xabc0000000000000000000000000000000000def"
      creditUusd={props.creditUusd ?? null}
      onNavigate={props.onNavigate ?? vi.fn()}
    />,
  );
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("ProfileDialog", () => {
  it("shows credit and points, closes into the account panel, and sums wallets only when there are several", async () => {
    const user = userEvent.setup();
    const onNavigate = vi.fn();
    const onOpenChange = vi.fn();
    const { client } = profileRuntime({ "points.balance": () => ({ total: 12_345, wallets: 3, epochs: [] }) });
    openProfile(client, { creditUusd: 7_420_000, onNavigate, onOpenChange });
    expect(await screen.findByText("12,345")).toBeInTheDocument();
    expect(screen.getByText("Summed across 3 wallets on this install. The leaderboard ranks each address on its own.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: /^Credit\s*7,420 Credits/ }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(onNavigate).toHaveBeenCalledWith("settings:account");
  });

  it("blanks only the failed value, with its text as the hover title", async () => {
    const { client } = profileRuntime({
      "points.balance": () => Promise.reject(new Error("points service down")),
      "referral.code": () => Promise.reject(new Error("no code yet")),
    });
    openProfile(client);
    expect(await screen.findByTitle("points service down")).toHaveTextContent("—");
    expect(await screen.findByTitle("no code yet")).toHaveTextContent("—");
    expect(screen.queryByText(/Summed across/)).toBeNull();
    expect(screen.getByRole("textbox", { name: "Enter an invite code" })).toBeInTheDocument();
  });

  it("lists the points history with rule labels and signed amounts", async () => {
    const user = userEvent.setup();
    const { client } = profileRuntime({
      "points.ledger": () => ({
        entries: [
          { id: "a", ruleKey: "billing_first_topup", at: "2026-03-01T10:00:00Z", points: 420, wallet: "0x1" },
          { id: "b", ruleKey: "billing_usage", points: 0, wallet: "0x1" },
          { id: "c", ruleKey: "manual_adjustment", points: -5, wallet: "0x1" },
          { id: "d", points: 1_500, wallet: "0x1" },
        ],
        truncated: true,
        limit: 4,
      }),
    });
    openProfile(client);
    await user.click(await screen.findByRole("button", { name: "View points history" }));
    const ledger = await screen.findByRole("dialog", { name: "Points history" });
    const rows = await within(ledger).findAllByRole("listitem");
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringMatching(/^First top-up bonus.*\+420$/),
      "Usage rebate+0",
      "manual_adjustment-5",
      "—+1,500",
    ]);
    expect(within(ledger).getByText("The 4 most recent entries.")).toBeInTheDocument();
  });
});

describe("ReferralSection", () => {
  it("keeps the form after an already-bound answer, and says which reason refused the code when it has no text", async () => {
    const user = userEvent.setup();
    const answers = [
      { bound: false, reason: "already_bound" },
      { bound: false, reason: "inviter_suspended" },
    ];
    const runtime = profileRuntime({ "referral.bind": () => answers.shift() });
    openProfile(runtime.client);
    const field = await screen.findByRole("textbox", { name: "Enter an invite code" });
    await user.type(field, "ab-c1d0e9xyz");
    expect(field).toHaveValue("ABCDE9");
    await user.click(screen.getByRole("button", { name: "Bind" }));
    const already = await screen.findByText("You have already bound an invite — nothing changed.");
    expect(already).toHaveClass("text-muted");
    expect(field).toHaveValue("ABCDE9");
    await user.click(screen.getByRole("button", { name: "Bind" }));
    expect(await screen.findByText("The invite code was refused (inviter_suspended).")).toHaveClass("text-danger");
    expect(runtime.calls.filter((c) => c.method === "referral.bind").map((c) => c.params)).toEqual([
      { inviteCode: "ABCDE9" },
      { inviteCode: "ABCDE9" },
    ]);
  });

  it("turns into the bound view after a binding, and shows a stored binding with its pending reward", async () => {
    const user = userEvent.setup();
    const runtime = profileRuntime({ "referral.bind": () => ({ bound: true, inviter: "0xinviter" }) });
    const view = openProfile(runtime.client);
    await user.type(await screen.findByRole("textbox", { name: "Enter an invite code" }), "zzz999");
    await user.click(screen.getByRole("button", { name: "Bind" }));
    expect(await screen.findByText("Invite accepted — your inviter is recorded.")).toBeInTheDocument();
    expect(screen.getByText("0xinviter")).toBeInTheDocument();
    expect(screen.getByText("ZZZ999")).toBeInTheDocument();
    expect(screen.queryByRole("textbox", { name: "Enter an invite code" })).toBeNull();
    view.unmount();

    const stored = profileRuntime({
      "referral.binding": () => ({ bound: true, inviter: "", inviteCode: "ABC234", boundAt: "2026-02-03T04:05:06Z", rewardIssued: false }),
    });
    openProfile(stored.client);
    expect(await screen.findByText(/^ABC234 · /)).toBeInTheDocument();
    expect(screen.getByText("The invite reward arrives with your first top-up.")).toBeInTheDocument();
    expect(screen.getByText("Invited by").nextSibling).toHaveTextContent("—");
  });

  it("reads copied only once the clipboard took the code", async () => {
    const user = userEvent.setup();
    const writeText = vi.fn().mockRejectedValueOnce(new Error("denied")).mockResolvedValue(undefined);
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    const { client } = profileRuntime();
    openProfile(client);
    await screen.findByText("TVR7QX");
    const copy = screen.getByRole("button", { name: "copy" });
    await user.click(copy);
    expect(writeText).toHaveBeenCalledWith("TVR7QX");
    expect(copy).toHaveTextContent("copy");
    await user.click(copy);
    expect(await screen.findByRole("button", { name: "copied" })).toBeInTheDocument();
  });
});
