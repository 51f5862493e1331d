// The three data consents the first run asks for, and where their answers go. The settings' consent store
// takes this over when it lands; until then the answers are written in its stored form under its key.

import type { CatalogKey } from "../../locales/catalogKey";
import { readStorageJson, storageKeys, writeStorageJson } from "../../shell/storage";

export type ConsentId = "improveHarness" | "modelResearch" | "publicLeaderboard";

export const consentItems: readonly { id: ConsentId; label: CatalogKey }[] = [
  { id: "improveHarness", label: "legal.consent.improveHarness.label" },
  { id: "modelResearch", label: "legal.consent.modelResearch.label" },
  { id: "publicLeaderboard", label: "legal.consent.publicLeaderboard.label" },
];

export const legalDocVersion = "2026-08-22";

type ConsentRecord = { granted: boolean; at: string; docVersion: string };

/** Stores every answered consent with the time and document version; other stored consents stay. */
export function recordConsents(answers: Partial<Record<ConsentId, boolean>>, now: Date = new Date()): void {
  const stored = readStorageJson(storageKeys.consents) as { records?: Record<string, ConsentRecord> } | null;
  const records: Record<string, ConsentRecord> = { ...(stored?.records ?? {}) };
  for (const item of consentItems) {
    const granted = answers[item.id];
    if (typeof granted === "boolean") records[item.id] = { granted, at: now.toISOString(), docVersion: legalDocVersion };
  }
  // The guarded write drops a failure: a consent not stored is asked again by the settings screen.
  writeStorageJson(storageKeys.consents, { v: 1, records });
}
