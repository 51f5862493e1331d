// The user's optional data-use consents: the list, and the local record of each decision in browser
// storage. The decisions stay in this page; nothing passes them to the runtime.

import { useSyncExternalStore } from "react";
import type { CatalogKey } from "../../locales/catalogKey";
import { createListenerSet } from "../../kit";
import { readStorageJson, storageKeys, writeStorageJson } from "../../kit/storage";

export type ConsentId = "improveHarness" | "modelResearch" | "publicLeaderboard";
export type LegalDocId = "dataUse" | "leaderboard";

export type ConsentItem = { id: ConsentId; doc: LegalDocId; labelKey: CatalogKey; descKey: CatalogKey };

export const consentItems: readonly ConsentItem[] = [
  { id: "improveHarness", doc: "dataUse", labelKey: "legal.consent.improveHarness.label", descKey: "legal.consent.improveHarness.desc" },
  { id: "modelResearch", doc: "dataUse", labelKey: "legal.consent.modelResearch.label", descKey: "legal.consent.modelResearch.desc" },
  {
    id: "publicLeaderboard",
    doc: "leaderboard",
    labelKey: "legal.consent.publicLeaderboard.label",
    descKey: "legal.consent.publicLeaderboard.desc",
  },
];

export type ConsentDocGroup = { doc: LegalDocId; rows: ConsentItem[] };

/** Runs of neighbouring consents that belong to the same document. */
export const consentDocGroups: readonly ConsentDocGroup[] = consentItems.reduce<ConsentDocGroup[]>((groups, item) => {
  const last = groups[groups.length - 1];
  if (last && last.doc === item.doc) last.rows.push(item);
  else groups.push({ doc: item.doc, rows: [item] });
  return groups;
}, []);

export const consentDefaultGranted = true;

/** The version of both legal documents, stored with every decision. */
export const legalDocVersion = "2026-08-22";

export type ConsentRecord = { granted: boolean; at: string; docVersion: string };
export type ConsentMap = Readonly<Partial<Record<ConsentId, ConsentRecord>>>;

const storedFormVersion = 1;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The stored decisions; anything unreadable or malformed counts as no decisions. */
export function readConsents(): ConsentMap {
  const stored = readStorageJson(storageKeys.consents);
  if (!isObject(stored) || stored.v !== storedFormVersion || !isObject(stored.records)) return {};
  const records = stored.records;
  const out: Partial<Record<ConsentId, ConsentRecord>> = {};
  for (const { id } of consentItems) {
    const entry = records[id];
    if (!isObject(entry) || typeof entry.granted !== "boolean") continue;
    out[id] = {
      granted: entry.granted,
      at: typeof entry.at === "string" ? entry.at : "",
      docVersion: typeof entry.docVersion === "string" ? entry.docVersion : "",
    };
  }
  return out;
}

let current: ConsentMap = readConsents();
const listeners = createListenerSet("eachSubscription");

/** Records the named decisions at one moment; consents not named keep their records. */
export function recordConsents(decisions: Partial<Record<string, boolean>>): void {
  const at = new Date().toISOString();
  const next: Partial<Record<ConsentId, ConsentRecord>> = { ...current };
  for (const { id } of consentItems) {
    const granted = decisions[id];
    if (typeof granted === "boolean") next[id] = { granted, at, docVersion: legalDocVersion };
  }
  current = next;
  writeStorageJson(storageKeys.consents, { v: storedFormVersion, records: next });
  listeners.notify();
}

export function subscribeConsents(listener: () => void): () => void {
  return listeners.add(listener);
}

export function useConsents(): ConsentMap {
  return useSyncExternalStore(subscribeConsents, () => current);
}

/** Reads storage again, as a fresh page load would. */
export function reloadConsentsForTests(): void {
  current = readConsents();
}
