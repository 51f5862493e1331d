// Pure pieces of receipt rows: the list key, the refusal reason split into headline and objections,
// and the share estimate, which is computed in whole numbers so $0.58 at 0.01 reads 58, not 57.99.

import type { OrderReceipt } from "../runtime-client/types";

export function receiptKey(receipt: Pick<OrderReceipt, "clientOrderId" | "at" | "state">): string {
  return `${receipt.clientOrderId}:${receipt.at}:${receipt.state}`;
}

export type Objection = { title?: string; body: string };
export type ParsedReason = { headline: string; lead?: string; objections: Objection[] };

export const objectionsMarker = " — objections: ";

const objectionStart = /^\d+\.\s+\*\*/;
const objectionItem = /^(\d+)\.\s+\*\*(.+?)\*\*\s*([\s\S]*)$/;
const unbold = (text: string) => text.replace(/\*\*/g, "").trim();

export function parseObjections(reason: string): ParsedReason {
  const at = reason.indexOf(objectionsMarker);
  if (at < 0) return { headline: reason.trim(), objections: [] };
  const headline = reason.slice(0, at).trim();
  const rest = reason.slice(at + objectionsMarker.length).trim();
  // A marker with nothing after it names no objection.
  if (rest === "") return { headline, objections: [] };

  const parts = rest.split(/\s+(?=\d+\.\s+\*\*)/);
  if (parts.length === 1 && !objectionStart.test(rest)) return { headline, objections: [{ body: unbold(rest) }] };

  let lead = "";
  const objections: Objection[] = [];
  for (const raw of parts) {
    const part = raw.trim();
    const match = objectionItem.exec(part);
    if (!match) {
      lead = unbold(part);
      continue;
    }
    const title = unbold(match[2]!);
    const body = unbold(match[3]!);
    objections.push(title ? { title, body } : { body });
  }
  return lead ? { headline, lead, objections } : { headline, objections };
}

const micro = (usd: number) => BigInt(Math.round(usd * 1_000_000));

/** floor(size ÷ price × 100) ÷ 100 over whole micro-dollars; undefined unless both are above 0. */
export function estimatedShares(sizeUsd: number, priceUsd: number): number | undefined {
  if (!(sizeUsd > 0 && priceUsd > 0) || !Number.isFinite(sizeUsd) || !Number.isFinite(priceUsd)) return undefined;
  const price = micro(priceUsd);
  if (price <= 0n) return undefined;
  const hundredths = (micro(sizeUsd) * 100n) / price;
  return Number(hundredths) / 100;
}
