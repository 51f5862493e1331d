// One check for every screen a journey visits, for what a user would take for a broken screen:
//
//   await expectSoundScreen(page, "the dashboard");
//
// It fails on a catalogue key shown instead of its text, a placeholder left unfilled ("{name}") or a
// value turned into text wrongly ("undefined", "NaN", "[object Object]"), a control or heading without a
// name (a button or title whose text came out blank), a screen that is "not built yet", and on whatever
// the pages logged as an error, threw uncaught or asked of a host other than the app's own so far.

import { locales } from "../kit/i18n/locales";
import { catalogueOf } from "./catalogue";
import { expect, problemsSoFar, rawKeysOn, readableTexts, type Page } from "./fixtures";

// Roles whose element a user (or a screen reader) knows by its name alone.
const namedRoles = [
  "alertdialog",
  "button",
  "checkbox",
  "combobox",
  "dialog",
  "heading",
  "link",
  "menuitem",
  "menuitemcheckbox",
  "menuitemradio",
  "option",
  "radio",
  "searchbox",
  "slider",
  "spinbutton",
  "switch",
  "tab",
  "textbox",
];

// A line of the accessibility snapshot for such a role with no name: `- button`, `- heading [level=2]:`.
const namelessLine = new RegExp(`^\\s*- (?:${namedRoles.join("|")})(?: \\[[^\\]]*\\])*(?::.*)?$`);

// What only a fault puts on screen.
const brokenText = /\{[A-Za-z][A-Za-z0-9_]*\}|\bundefined\b|\bNaN\b|\[object Object\]/;

let notBuiltTexts: Promise<string[]> | undefined;

/** The placeholder note of an unbuilt screen, in every locale. */
function notBuiltNotes(): Promise<string[]> {
  notBuiltTexts ??= Promise.all(locales.map(async ({ id }) => (await catalogueOf(id))["shell.placeholder.notBuilt"] ?? "not built yet"));
  return notBuiltTexts;
}

/** What is wrong with the screen as it stands, one line per fault; none on a sound screen. */
export async function screenFaults(page: Page): Promise<string[]> {
  const faults = (await rawKeysOn(page)).map((key) => `raw catalogue key: ${key}`);
  const texts = await readableTexts(page);
  for (const text of texts) {
    const broken = text.match(brokenText);
    if (broken) faults.push(`broken text "${broken[0]}" in: ${text.slice(Math.max(0, broken.index! - 40), broken.index! + 40)}`);
  }
  const snapshot = (await page.locator("body").ariaSnapshot()).split("\n");
  snapshot.forEach((line, i) => {
    if (namelessLine.test(line)) faults.push(`no name: ${line.trim()}${i > 0 ? ` (after ${snapshot[i - 1]!.trim()})` : ""}`);
  });
  const notes = await notBuiltNotes();
  const body = texts[0] ?? "";
  if (/not built yet/i.test(body) || notes.some((note) => body.includes(note))) faults.push("a screen that is not built yet");
  const placeholders = await page.locator("[data-placeholder]").count();
  if (placeholders > 0) faults.push(`${placeholders} placeholder screen(s)`);
  return [...faults, ...problemsSoFar(page)];
}

/** Fails, naming every fault, when the screen shows anything of what `screenFaults` looks for. */
export async function expectSoundScreen(page: Page, where = "the page"): Promise<void> {
  expect(await screenFaults(page), `${where} shows nothing broken`).toEqual([]);
}
