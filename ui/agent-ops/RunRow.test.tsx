import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { RunResult } from "../runtime-client/types";
import { setLocale } from "../kit/i18n";
import { classifyRunError, formatTokenCount, isOutOfCreditText } from "./runErrors";
import { RunRow } from "./RunRow";

beforeEach(() => setLocale("en"));

describe("classifyRunError", () => {
  it.each([
    ["402 Insufficient_Balance on account", "out of credit"],
    ["unauthorized: api key revoked; insufficient quota", "out of credit"],
    ["账户余额不足", "out of credit"],
    ["401 Unauthorized — check your API-key", "rejected"],
    ["x-api-key header missing", "rejected"],
    ["blocked by content_filter", "content filter"],
    ["request timed out: network unreachable", "reach the model service"],
    ["getaddrinfo EAI_AGAIN api.example", "reach the model service"],
    ["ETIMEDOUT after 60s", "in time"],
    ["no data for 90s", "in time"],
    ["something odd", "didn't finish"],
  ])("%s", (text, phrase) => {
    expect(classifyRunError(text)).toContain(phrase);
  });

  it("tells out-of-credit texts apart", () => {
    expect(isOutOfCreditText("Billing hard limit reached")).toBe(true);
    expect(isOutOfCreditText("socket hang up")).toBe(false);
  });

  it.each([[999, "999"], [1000, "1.0k"], [1234, "1.2k"], [1500, "1.5k"]])("formatTokenCount(%i)", (n, text) => {
    expect(formatTokenCount(n)).toBe(text);
  });
});

const run = (over: Partial<RunResult>): RunResult => ({ runId: "r1", agentId: "agent-1", text: "", isError: false, silent: false, ...over });

describe("RunRow", () => {
  it("shows an error's class, never its raw text, and offers Add credit only with onTopUp", async () => {
    const onTopUp = vi.fn();
    const { rerender } = render(<RunRow run={run({ isError: true, text: "insufficient_quota: secret-org-42" })} onTopUp={onTopUp} />);
    expect(screen.getByText("analysis error")).toBeInTheDocument();
    expect(screen.queryByText(/secret-org-42/)).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Add credit" }));
    expect(onTopUp).toHaveBeenCalledOnce();
    rerender(<RunRow run={run({ isError: true, text: "insufficient_quota" })} />);
    expect(screen.queryByRole("button", { name: "Add credit" })).not.toBeInTheDocument();
  });

  it("shows a silent empty run as nothing to report, with usage in the header", () => {
    render(
      <RunRow
        run={run({ silent: true, text: "  ", usage: { calls: 1, inputTokens: 1500, outputTokens: 980 } })}
        agentLabel="Scout"
      />,
    );
    expect(screen.getByText("silent")).toBeInTheDocument();
    expect(screen.getByText("Nothing to report from this analysis.")).toBeInTheDocument();
    expect(screen.getByText("Scout · 1 model call · 1.5k tokens in / 980 out")).toBeInTheDocument();
  });

  it("renders the summary, the time and the trace link", async () => {
    const onViewTrace = vi.fn();
    render(<RunRow run={run({ text: "**Bought** YES", at: Date.now() - 120_000 })} showAgent={false} onViewTrace={onViewTrace} />);
    expect(screen.getByText("analysis")).toBeInTheDocument();
    expect(screen.getByText("Bought").tagName).toBe("STRONG");
    expect(screen.getByText("2m ago")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "View trace" }));
    expect(onViewTrace).toHaveBeenCalledOnce();
  });
});
