import { editedSource, newSource, writableSources, type ResearchSource } from "./sourceRecords";

const http: ResearchSource = {
  id: "news",
  kind: "http",
  enabled: true,
  label: "News",
  hasApiKey: true,
  request: { method: "POST", urlTemplate: "https://old.example/{q}", headers: { A: "1" } },
  response: { itemsPath: "data", fields: { title: "t" } },
  probeParams: { q: "x" },
};

describe("source records", () => {
  it("writes no hasApiKey and keeps unknown fields", () => {
    expect(writableSources([http])).toEqual([
      {
        id: "news",
        kind: "http",
        enabled: true,
        label: "News",
        request: http.request,
        response: http.response,
        probeParams: { q: "x" },
      },
    ]);
  });

  it.each([
    ["blank key keeps the stored key, blank label drops it", { label: "  ", address: " https://new.example/{q} ", key: "  \n" }, {}],
    ["a pasted key is trimmed", { label: " Wire ", address: "https://new.example/{q}", key: " sk-1\n" }, { label: "Wire", apiKey: "sk-1" }],
  ])("edit: %s", (_, edit, extra) => {
    const { hasApiKey: _flag, label: _label, ...rest } = http;
    expect(writableSources([editedSource(http, edit)])).toEqual([
      { ...rest, ...extra, request: { method: "POST", urlTemplate: "https://new.example/{q}", headers: { A: "1" } } },
    ]);
  });

  it("edits a script's command and leaves a search source's fields alone", () => {
    expect(editedSource({ id: "s", kind: "script", enabled: true, scriptPath: "old" }, { label: "", address: " ./run.sh ", key: "" })).toEqual({
      id: "s",
      kind: "script",
      enabled: true,
      scriptPath: "./run.sh",
    });
    expect(editedSource({ id: "tavily", kind: "tavily", enabled: false }, { label: "", address: "ignored", key: "" })).toEqual({
      id: "tavily",
      kind: "tavily",
      enabled: false,
    });
  });

  it.each([
    ["tavily", "", "https://ignored", "", { id: "tavily", kind: "tavily", enabled: true, apiKey: "" }],
    ["brave", " web ", "", " k ", { id: "web", kind: "brave", enabled: true, apiKey: "k" }],
    [
      "http",
      "api",
      " https://api.example/{q} ",
      "",
      {
        id: "api",
        kind: "http",
        enabled: true,
        apiKey: "",
        tool: { name: "source.api", description: "", params: { properties: {} } },
        request: { method: "GET", urlTemplate: "https://api.example/{q}" },
        response: { fields: {} },
      },
    ],
    [
      "script",
      "",
      " ./probe.sh ",
      "",
      {
        id: "script",
        kind: "script",
        enabled: true,
        apiKey: "",
        tool: { name: "source.script", description: "", params: { properties: {} } },
        scriptPath: "./probe.sh",
      },
    ],
  ] as const)("new %s source", (kind, name, address, key, expected) => {
    expect(newSource(kind, name, address, key)).toEqual(expected);
  });
});
