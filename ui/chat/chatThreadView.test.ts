import {
  chatTargetLabel,
  elapsedText,
  greetingKey,
  isPinnedToBottom,
  threadIdOfRoute,
  threadViewTitle,
  titlePreview,
} from "./chatThreadView";
import type { ChatItem, ChatRow } from "./chatTypes";

const row = (role: string, content: string): ChatItem => ({
  kind: "row",
  row: { sessionId: "s", seq: 1, role, content, createdAt: 0 } as ChatRow,
});

describe("titlePreview", () => {
  const a60 = "a".repeat(60);
  it.each<[string, string, string]>([
    ["60 characters are used whole", a60, a60],
    ["61 characters keep the first 60", `${a60}b`, `${a60}…`],
    ["an emoji as the 60th character is kept whole", `${"a".repeat(59)}😀`, `${"a".repeat(59)}😀`],
    ["an emoji as the 61st character is dropped whole", `${a60}😀`, `${a60}…`],
    ["an emoji straddling code unit 60 is not split", `${"a".repeat(59)}😀bc`, `${"a".repeat(59)}😀…`],
  ])("%s", (_name, text, expected) => {
    const cut = titlePreview(text);
    expect(cut).toBe(expected);
    expect(cut).not.toMatch(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])/);
  });
});

describe("threadViewTitle", () => {
  const summary = (title: string | null) => ({
    threadId: "t",
    sessionId: "s",
    target: "supervisor",
    title,
    archived: false,
    updatedAt: 0,
    spentToday: 0,
  });

  it("takes the summary's title, else the first operator row, ignoring local items", () => {
    const items: ChatItem[] = [
      { kind: "local-operator", text: "local first", at: 0 },
      row("assistant", "hello"),
      row("operator", "first stored"),
      row("operator", "second"),
    ];
    expect(threadViewTitle(summary("Named"), items)).toBe("Named");
    expect(threadViewTitle(summary(null), items)).toBe("first stored");
    expect(threadViewTitle(undefined, [items[0]!])).toBeUndefined();
  });
});

describe("greetingKey", () => {
  it.each<[number, string]>([
    [0, "chat.greeting.morning"],
    [11, "chat.greeting.morning"],
    [12, "chat.greeting.afternoon"],
    [17, "chat.greeting.afternoon"],
    [18, "chat.greeting.evening"],
    [23, "chat.greeting.evening"],
  ])("hour %d greets with %s", (hour, key) => {
    expect(greetingKey(hour)).toBe(key);
  });
});

describe("small rules of the thread view", () => {
  it("reads the thread id of a route", () => {
    expect(threadIdOfRoute("chat:t-1")).toBe("t-1");
    expect(threadIdOfRoute("chat-new")).toBeUndefined();
  });

  it("labels the supervisor, a named agent, an unnamed or unknown one", () => {
    const agents = [
      { agentId: "a1", name: "Scout", venue: "paper" as const },
      { agentId: "a2", name: "", venue: "paper" as const },
    ];
    expect(["supervisor", "a1", "a2", "a9"].map((target) => chatTargetLabel(target, agents))).toEqual([
      "tavrelin",
      "Scout",
      "a2",
      "a9",
    ]);
  });

  it("counts the pane pinned under 80 px from its bottom", () => {
    expect(isPinnedToBottom({ scrollHeight: 1000, scrollTop: 521, clientHeight: 400 })).toBe(true);
    expect(isPinnedToBottom({ scrollHeight: 1000, scrollTop: 520, clientHeight: 400 })).toBe(false);
  });

  it.each<[number, string]>([
    [0, "0s"],
    [59_999, "59s"],
    [60_000, "1m 0s"],
    [75_000, "1m 15s"],
    [3_600_000, "60m 0s"],
    [-5_000, "0s"],
  ])("after %d ms the elapsed text is %s", (ms, text) => {
    expect(elapsedText(1_000_000, 1_000_000 + ms)).toBe(text);
  });
});
