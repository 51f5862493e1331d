// What a sell-all reports, line by line: what failed first (in danger colour), then what went through.

import { keyGroup, pluralGroup } from "../kit/i18n";
import type { FlattenResult } from "../runtime-client/types";
import type { CatalogKey, TranslateFn } from "../kit/i18n";

/** Equal texts counted; each listed once in order of first appearance, "(×n)" when repeated. */
export function groupReasons(texts: readonly string[]): string {
  const counts = new Map<string, number>();
  for (const text of texts) counts.set(text, (counts.get(text) ?? 0) + 1);
  return [...counts].map(([text, n]) => (n === 1 ? text : `${text} (×${n})`)).join("; ");
}

export type FlattenLine = { danger: boolean; text: string };

const k = keyGroup("agentRun.workspace");
const plural = pluralGroup("agentRun.workspace");

type NotePart = { key: CatalogKey | ""; params?: Record<string, string | number> };

export function flattenLines(result: FlattenResult, t: TranslateFn): FlattenLine[] {
  const noReason = t("agentRun.positions.sellNoReasonReported");
  const closed = result.closed ?? [];
  const failed = result.failed ?? [];
  const redeemed = result.redeemed ?? [];
  const skipped = result.skippedRedeemable ?? [];
  const lines: FlattenLine[] = [];
  const line = (isDanger: boolean, parts: NotePart[]) =>
    lines.push({ danger: isDanger, text: parts.map((part) => (part.key === "" ? "." : t(part.key, part.params))).join("") });
  const danger = (parts: NotePart[]) => line(true, parts);
  const plain = (parts: NotePart[]) => line(false, parts);

  if (result.disarmError !== undefined) danger([{ key: k("flattenAutonomyFailed"), params: { reason: result.disarmError } }]);
  if (result.readError !== undefined) danger([{ key: k("flattenReadFailed"), params: { reason: result.readError } }]);
  if (failed.length > 0) {
    const n = failed.length;
    const head = closed.length === 0 ? plural("flattenAllFailed", n) : plural("flattenSomeFailed", n);
    danger([{ key: head, params: { n } }, { key: k("flattenFailedNote"), params: { reasons: groupReasons(failed.map((f) => f.error)) } }]);
  }
  const clean = failed.length === 0 && result.disarmError === undefined && result.readError === undefined && result.killError === undefined;
  if (clean) plain([{ key: k("flattenClean"), params: { nothingSuffix: closed.length === 0 ? t(k("flattenCleanNothingSuffix")) : "" } }]);
  if (closed.length > 0) {
    const n = closed.length;
    const noFill = closed.filter((c) => c.filledShares === undefined).length;
    const filled = closed.reduce((sum, c) => sum + (c.filledShares ?? 0), 0);
    const replays = closed.filter((c) => c.replay === true).length;
    const parts: NotePart[] = [{ key: plural("flattenClosedSubmitted", n), params: { n } }];
    if (filled > 0) parts.push({ key: k("flattenFilledSuffix"), params: { n: filled } });
    parts.push(noFill > 0 ? { key: k("flattenNoFillSuffix"), params: { n: noFill } } : { key: "" });
    if (replays > 0) parts.push({ key: plural("flattenReplaysSuffix", replays), params: { n: replays } });
    plain(parts);
  }
  const redeemFailed = redeemed.filter((r) => !r.ok);
  const redeemOk = redeemed.length - redeemFailed.length;
  if (redeemed.length > 0) {
    const parts: NotePart[] = [];
    if (redeemOk > 0) parts.push({ key: plural("flattenRedeemedOk", redeemOk), params: { n: redeemOk } });
    if (redeemFailed.length > 0) {
      const reasons = groupReasons(redeemFailed.map((r) => r.error ?? noReason));
      parts.push({ key: plural("flattenRedeemFailed", redeemFailed.length), params: { n: redeemFailed.length, reasons } });
    }
    line(redeemFailed.length > 0, parts);
  }
  if (skipped.length > 0) {
    const n = skipped.length;
    plain([{ key: plural("flattenSkippedRedeemable", n), params: { n, reasons: groupReasons(skipped.map((s) => s.reason)) } }]);
  }
  if (result.killError !== undefined) danger([{ key: k("flattenKillError"), params: { reason: result.killError } }]);
  return lines;
}

/** A note that warns of something still wrong stays until the user dismisses it. */
export const flattenNoteStays = (lines: readonly FlattenLine[]) => lines.some((line) => line.danger);
