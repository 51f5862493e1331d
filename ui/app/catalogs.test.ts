import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join } from "node:path";
import { describe, expect, it } from "vitest";
import { locales } from "../kit/i18n/locales";
import { catalogParts, catalogs } from "../locales/allCatalogs";
import { chatErrorKeys } from "../chat/chatErrors";
import { paletteKindLabelKeys } from "./frame/paletteCommands";
import { routeLabelKeys, settingsPanelLabelKeys } from "../kit/navigation/routes";
import {
  duplicatePartProblems,
  formProblems,
  keySetProblems,
  literalKeysIn,
  placeholderProblems,
  pluralProblems,
} from "../locales/catalogChecks";

const uiRoot = join(dirname(__filename), "..");
const sourceFolders = ["app", "runtime-client", "chat", "agent-ops", "agent-config", "wallet-account", "settings", "kit"];

function sourceFiles(dir: string): string[] {
  let names: string[];
  try {
    names = readdirSync(dir);
  } catch {
    return [];
  }
  return names.flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return name === "node_modules" ? [] : sourceFiles(path);
    return /\.(ts|tsx)$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

describe("the catalogues", () => {
  it("have a folder per locale and the same group files in each", () => {
    expect([...new Set(catalogParts.map((p) => p.locale))].sort()).toEqual(locales.map((l) => l.id).sort());
    const groupsOf = (locale: string) =>
      catalogParts.filter((p) => p.locale === locale).map((p) => p.group).sort();
    for (const { id } of locales) expect(groupsOf(id), id).toEqual(groupsOf("en"));
  });

  it("hold the same keys with the same placeholders in all five locales", () => {
    expect(keySetProblems(catalogs)).toEqual([]);
    expect(placeholderProblems(catalogs)).toEqual([]);
  });

  it("pair plural keys, write keys in their form and never define a key twice", () => {
    expect(pluralProblems(catalogs.en)).toEqual([]);
    expect(formProblems(catalogs)).toEqual([]);
    expect(duplicatePartProblems(catalogParts)).toEqual([]);
  });

  it("hold every literal key the code passes to translate", () => {
    const missing: string[] = [];
    const used = new Set<string>();
    for (const folder of sourceFolders) {
      for (const file of sourceFiles(join(uiRoot, folder))) {
        for (const key of literalKeysIn(readFileSync(file, "utf8"))) {
          used.add(key);
          if (!(key in catalogs.en)) missing.push(`${key} (${file.slice(uiRoot.length)})`);
        }
      }
    }
    // The scan must see the kit's own sources, or it would pass on finding nothing.
    expect(used).toContain("components.languageMenu.label");
    expect(missing).toEqual([]);
  });

  // The scan above sees only literal calls; keys the code keeps in tables are typed as catalogue keys,
  // and are checked here in every locale as well.
  it("hold every key of the code's key tables in all five locales", () => {
    const tables = { routeLabelKeys, settingsPanelLabelKeys, paletteKindLabelKeys, chatErrorKeys };
    const missing = Object.entries(tables).flatMap(([table, keys]) =>
      Object.values(keys).flatMap((key) =>
        locales.filter(({ id }) => !(key in catalogs[id])).map(({ id }) => `${id} lacks ${key} (${table})`),
      ),
    );
    expect(missing).toEqual([]);
  });

  // One word per locale for an agent in the shell and the chat, so the sidebar, the palette and the chat
  // speak of the same thing; `avoid` holds the words that crept in before.
  it("name an agent with one word per locale across the shell and the chat", () => {
    const agentWords: Record<string, { word: RegExp; avoid?: RegExp }> = {
      "zh-TW": { word: /代理(?!人)/, avoid: /代理人/ },
      vi: { word: /tác tử/i, avoid: /tác nhân/i },
      id: { word: /agen/i },
      ms: { word: /ejen/i },
    };
    const shellAndChat = /^(shell|chat|components|screens\.chats)\./;
    const drift: string[] = [];
    for (const [key, english] of Object.entries(catalogs.en)) {
      if (!shellAndChat.test(key) || !/\bagents?\b/i.test(english)) continue;
      for (const [locale, { word, avoid }] of Object.entries(agentWords)) {
        const text = catalogs[locale as keyof typeof catalogs][key] ?? "";
        if (!word.test(text) || avoid?.test(text)) drift.push(`${locale} ${key}: ${text}`);
      }
    }
    expect(drift).toEqual([]);
  });
});

describe("the checks catch a faulty catalogue", () => {
  const fixture = {
    en: { "a.b.c": "{n} left", "a.b.count_one": "{n} item", "a.b.count_other": "{n} items", "a.b.lone_one": "x" },
    vi: { "a.b.c": "{m} còn", "a.b.count_one": "{n}", "a.b.count_other": "{n}", "a.b.lone_one": "x", "a.b.extra": "y" },
    ms: { "a.b.c": "{n}", "a.b.count_one": "{n}", "a.b.lone_one": "x" },
  };

  it("reports missing and extra keys and placeholder mismatches", () => {
    expect(keySetProblems(fixture)).toEqual(["vi has extra a.b.extra", "ms lacks a.b.count_other"]);
    expect(placeholderProblems(fixture)).toEqual(["vi a.b.c: {m} instead of {n}"]);
  });

  it("reports a lone plural key, a bad key form and a key in two parts", () => {
    expect(pluralProblems(fixture.en)).toEqual(["a.b.lone_one lacks a.b.lone_other"]);
    expect(formProblems({ en: { "Bad_key": "x", "a.b": "" } })).toEqual([
      "en Bad_key: not a key",
      "en a.b: empty text",
    ]);
    expect(
      duplicatePartProblems([
        { locale: "en", group: "one", entries: { "a.b": "x" } },
        { locale: "en", group: "two", entries: { "a.b": "y" } },
      ]),
    ).toEqual(["en a.b is in both one and two"]);
  });

  it("finds literal keys in calls and key fields, not in runtime method names", () => {
    const source = `t("common.retry"); translate('x.y.z', { n }); const o = { labelKey: "settings.appearance.scaleLarge" };
      client.call("wallet.status"); t(\`\${stem}_one\`);`;
    expect(literalKeysIn(source).sort()).toEqual(["common.retry", "settings.appearance.scaleLarge", "x.y.z"]);
  });
});
