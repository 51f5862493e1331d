import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { backRoute, pushRoute } from "./stack";
import { pinnedWalletIndexOf, routeTitle, sectionRootOf, stoppedAgentIds } from "./routes";
import { useNavigation } from "./useNavigation";

describe("back", () => {
  it.each([
    [["run"], ["run"]],
    [["run", "agent:a"], ["run", "agents"]],
    [["run", "agents", "agent:a", "agents", "agent:b"], ["run", "agents", "agent:a", "agents"]],
    [["run", "settings:wallet", "settings:skills"], ["run"]],
    [["run", "agents", "agent-new:2"], ["run"]],
    [["run", "chats", "chat:t1"], ["run", "chats"]],
    [["run", "chats", "chat-new", "chats", "markets"], ["run"]],
    [["run", "agents", "agent-new"], ["run", "agents"]],
  ])("%j → %j", (stack, expected) => {
    expect(backRoute(stack)).toEqual(expected);
  });

  it("keeps the same stack object at a section root, so nothing re-renders", () => {
    const stack = ["run", "agents"];
    expect(backRoute(stack)).toBe(stack);
  });
});

describe("section roots and titles", () => {
  it.each([
    ["settings", "run"],
    ["settings:logs", "run"],
    ["topics", "run"],
    ["agent-new", "agents"],
    ["agent:x", "agents"],
    ["chat-new", "chats"],
    ["whatever", "run"],
  ])("%s belongs to %s", (route, root) => {
    expect(sectionRootOf(route)).toBe(root);
  });

  it.each([
    ["settings:nope", "Settings · nope"],
    ["settings:llm", "Settings · Model providers"],
    ["agent:a1", "a1"],
    ["chat:t9", "Chats"],
    ["agent-new", "New agent"],
    // Never a raw route id: a pinned wizard is the wizard, settings its own label, and an id nobody
    // knows shows the dashboard, so it takes the dashboard's title.
    ["agent-new:2", "New agent"],
    ["settings", "Settings"],
    ["agent-new:x", "Dashboard"],
    ["foo", "Dashboard"],
    ["toString", "Dashboard"],
  ])("title of %s is %s", (route, title) => {
    expect(routeTitle(route)).toBe(title);
  });
});

describe("pinned wallet index", () => {
  it.each([
    ["agent-new:2", 2],
    ["agent-new:02", 2],
    ["agent-new:0", 0],
    ["agent-new:x", undefined],
    ["agent-new:", undefined],
    ["agent-new:0x2", undefined],
    ["agent-new:1e1", undefined],
    ["agent-new: 2", undefined],
    ["agent-new:2.0", undefined],
    ["agent-new:-1", undefined],
    ["agent-new:99999999999999999999", undefined],
    ["agent-new", undefined],
  ])("%s → %s", (route, index) => {
    expect(pinnedWalletIndexOf(route)).toBe(index);
  });
});

it("stoppedAgentIds is empty before the first status and lists only stopped agents", () => {
  expect(stoppedAgentIds({ status: null })).toEqual(new Set());
  const status = {
    globalStopped: false,
    controllerStopped: false,
    agents: [
      { agentId: "a", stopped: true },
      { agentId: "b", stopped: false },
    ],
  };
  expect(stoppedAgentIds({ status })).toEqual(new Set(["a"]));
});

it("useNavigation pushes the same id again and keeps its functions", () => {
  const { result } = renderHook(() => useNavigation());
  const { navigate, back } = result.current;
  act(() => navigate("run"));
  expect(result.current.current).toBe("run");
  act(() => navigate("agent:a"));
  act(() => back());
  expect(result.current.current).toBe("agents");
  expect(result.current.navigate).toBe(navigate);
  expect(result.current.back).toBe(back);
  expect(pushRoute(["run"], "run")).toEqual(["run", "run"]);
});
