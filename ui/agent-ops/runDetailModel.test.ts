import { describe, expect, it } from "vitest";
import type { OrderEvent, TraceSourceCall } from "../runtime-client/types";
import {
  buildTimeline,
  formatCallDuration,
  formatSignedProbability,
  groupSourceCalls,
  matchesFocus,
  orderEventMatchesFocus,
  outcomeTone,
  prettyJson,
} from "./runDetailModel";

describe("outcomeTone", () => {
  it.each([
    [undefined, "muted"],
    ["failed", "error"],
    ["Error: model", "error"],
    ["aborted", "warn"],
    ["abort after error", "error"],
    ["skipped", "muted"],
    ["completed", "ok"],
    ["", "ok"],
  ] as const)("%s → %s", (outcome, tone) => expect(outcomeTone(outcome)).toBe(tone));
});

describe("formatCallDuration", () => {
  it.each([
    [0, 999, "999ms"],
    [0, 1_000, "1.0s"],
    [100, 12_449, "12.3s"],
    [5, 5, "0ms"],
    [0, undefined, undefined],
    [10, 9, undefined],
  ])("%d → %s gives %s", (start, end, text) => expect(formatCallDuration(start, end)).toBe(text));
});

describe("small texts", () => {
  it("signs probabilities and falls back to text for values JSON cannot write", () => {
    expect([formatSignedProbability(-0.031), formatSignedProbability(0.14), formatSignedProbability(0)]).toEqual(["-3%", "+14%", "+0%"]);
    const cycle: Record<string, unknown> = {};
    cycle.self = cycle;
    expect([prettyJson({ a: [1] }), prettyJson(undefined), prettyJson(cycle)]).toEqual(['{\n  "a": [\n    1\n  ]\n}', "undefined", "[object Object]"]);
  });
});

describe("focus matchers", () => {
  const receipt = { clientOrderId: "o2", state: "blocked", marketId: "m1" };
  it.each([
    [{ clientOrderId: "o1", marketId: "m1" }, { clientOrderId: "o1" }, true],
    [{ clientOrderId: "o2", marketId: "m1" }, { clientOrderId: "o1", marketId: "m1" }, false],
    [{ marketId: "m1" }, { clientOrderId: "o1", marketId: "m1" }, true],
    [{ marketId: "m2" }, { marketId: "m1" }, false],
    [{ clientOrderId: "o1" }, { marketId: "m1" }, false],
    [{}, { marketId: "m1", label: "Q" }, false],
  ])("entry %j against focus %j: %s", (entry, focus, expected) => expect(matchesFocus(entry, focus)).toBe(expected));

  it.each([
    [{ kind: "placed", clientOrderId: "o1", at: 1 }, { clientOrderId: "o1" }, true],
    [{ kind: "placed", clientOrderId: "o1", receipt, at: 1 }, { clientOrderId: "o2", marketId: "m1" }, false],
    [{ kind: "placed", receipt, at: 1 }, { marketId: "m1" }, true],
    [{ kind: "placed", receipt: { marketId: "m1" }, at: 1 }, { marketId: "m1" }, false],
    [{ kind: "cancelled", at: 1 }, { marketId: "m1" }, false],
  ])("order event %j against focus %j: %s", (event, focus, expected) =>
    expect(orderEventMatchesFocus(event as OrderEvent, focus)).toBe(expected),
  );
});

describe("buildTimeline", () => {
  it("orders by time, keeping messages, tool calls, then source calls on a tie", () => {
    const items = buildTimeline({
      messages: [{ seq: 1, role: "user", text: "go", at: 20 }],
      toolCalls: [{ seq: 1, tool: "a", startedAt: 20 }, { seq: 2, tool: "b", startedAt: 5 }],
      sourceCalls: [{ tool: "s", source: "x", ok: true, capturedAt: 20 }],
    });
    expect(items.map((i) => [i.kind, i.at])).toEqual([["toolCall", 5], ["message", 20], ["toolCall", 20], ["sourceCall", 20]]);
  });
});

describe("groupSourceCalls", () => {
  const call = (capturedAt: number, over: Partial<TraceSourceCall> = {}): TraceSourceCall => ({
    tool: "web_search",
    source: "news",
    detail: "rates",
    ok: true,
    capturedAt,
    ...over,
  });
  it("folds repeated captures into one group: any failure marks it, the latest body wins, first-call order kept", () => {
    const groups = groupSourceCalls([
      call(10, { responseBody: "first" }),
      call(5, { tool: "web_fetch", detail: undefined }),
      call(30, { ok: false, responseBody: "latest" }),
      call(20, { responseBody: "older than the group" }),
      call(6, { tool: "web_fetch", detail: "" }),
    ]);
    expect(groups).toEqual([
      { tool: "web_search", source: "news", detail: "rates", allOk: false, count: 3, lastAt: 30, responseBody: "latest" },
      { tool: "web_fetch", source: "news", allOk: true, count: 2, lastAt: 6 },
    ]);
  });
});
