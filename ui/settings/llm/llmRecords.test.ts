import type { AgentConfig } from "../../runtime-client/types";
import { compactTokenCount, credentialUsage, guessWire } from "./llmRecords";

describe("guessWire", () => {
  it.each([
    ["https://api.example.com/anthropic", "anthropic"],
    ["https://api.example.com/anthropic/", "anthropic"],
    ["https://api.example.com/anthropic//", "openai"],
    ["https://api.example.com/anthropic/v1", "openai"],
    ["https://api.example.com/Anthropic", "openai"],
    ["https://api.example.com/xanthropic", "openai"],
    ["", "openai"],
  ])("%s → %s", (url, wire) => {
    expect(guessWire(url)).toBe(wire);
  });
});

describe("compactTokenCount", () => {
  it.each([
    [1_234_567, "1.2M"],
    [1_000_000, "1.0M"],
    [1_500, "1.5k"],
    [999, "999"],
    [0, "0"],
  ])("%d → %s", (n, text) => {
    expect(compactTokenCount(n)).toBe(text);
  });
});

describe("credentialUsage", () => {
  const agent = (agentId: string, credId?: string) => ({ agentId, ...(credId ? { llm: { credId, model: "m" } } : {}) }) as AgentConfig;
  it("sums the rows of the credential's agents only", () => {
    const usage = credentialUsage(
      "openai:oauth",
      [agent("b", "openai:oauth"), agent("a", "openai:api_key"), agent("c", "openai:oauth"), agent("d")],
      [
        { agentId: "b", inputTokens: 10, outputTokens: 5, calls: 1 },
        { agentId: "a", inputTokens: 1000, outputTokens: 1000, calls: 9 },
        { agentId: "c", inputTokens: 2, outputTokens: 3, calls: 2 },
      ],
    );
    expect(usage.users.map((a) => a.agentId)).toEqual(["b", "c"]);
    expect(usage).toMatchObject({ inputTokens: 12, outputTokens: 8, calls: 3 });
  });
});
