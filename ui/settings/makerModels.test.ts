import { describe, expect, it } from "vitest";
import { isMakerCredentialId, isMakerDefaultModel, makerFallbackModels, makerModels, makerProviderId } from "./makerModels";

describe("maker models", () => {
  it("lists the maker's models, default first, and falls back to the default alone", () => {
    expect(makerModels).toEqual(["deepseek-v4-flash", "0DA-1.0-35B-A3B"]);
    expect(makerFallbackModels).toEqual(["deepseek-v4-flash"]);
  });

  it.each([
    [{ credId: "halvorn:oauth", model: "deepseek-v4-flash" }, true],
    [{ credId: "halvorn:api_key", model: "0DA-1.0-35B-A3B" }, true],
    [{ credId: "halvorn:oauth", model: "gpt-5" }, false],
    [{ credId: "halvorn:oauth" }, false],
    [{ credId: "halvornx:oauth", model: "deepseek-v4-flash" }, false],
    [{ credId: "halvorn", model: "deepseek-v4-flash" }, false],
    [{ credId: "openai:api_key", model: "deepseek-v4-flash" }, false],
    [{ credId: "halvorn:oauth", model: "DeepSeek-V4-Flash" }, false],
    [null, false],
    [undefined, false],
  ])("isMakerDefaultModel(%o) is %s", (selection, expected) => {
    expect(isMakerDefaultModel(selection)).toBe(expected);
  });

  it("recognises maker credentials by the id and a colon", () => {
    expect(isMakerCredentialId(`${makerProviderId}:device_code`)).toBe(true);
    expect(isMakerCredentialId("halvorn-eu:api_key")).toBe(false);
  });
});
