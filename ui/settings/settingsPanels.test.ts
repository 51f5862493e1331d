import { visibleSettingsPanels } from "./settingsPanels";

describe("visibleSettingsPanels", () => {
  it.each([
    ["no answer yet", null, ["account", "wallet", "skills", "application"]],
    ["an empty list", [], ["account", "wallet", "skills", "application"]],
    ["only maker credentials", [{ credId: "halvorn:oauth" }, { credId: "halvorn:api_key" }], ["account", "wallet", "skills", "application"]],
    ["a maker look-alike", [{ credId: "halvorn-eu:api_key" }], ["account", "wallet", "llm", "skills", "application"]],
    ["one other credential", [{ credId: "halvorn:oauth" }, { credId: "openai:oauth" }], ["account", "wallet", "llm", "skills", "application"]],
  ])("%s", (_, credentials, ids) => {
    expect(visibleSettingsPanels(credentials).map((p) => p.id)).toEqual(ids);
  });

  it("labels the entries from the navigation texts", () => {
    expect(visibleSettingsPanels([{ credId: "openai:oauth" }]).map((p) => p.label)).toEqual([
      "Account",
      "Wallet",
      "Model providers",
      "Skills",
      "Application",
    ]);
  });
});
