// The runtime's error texts that the chat recognises and words itself; every other text is shown as
// received, inside the generic message.

import type { CatalogKey } from "../locales/catalogKey";
import type { ChatErrorCode } from "./chatTypes";

export type ChatSendOutcome =
  | { ok: true; threadId?: string }
  | { ok: false; code: ChatErrorCode | null; message: string };

export type TranslateFn = (key: CatalogKey, vars?: Record<string, unknown>) => string;

// Order matters: the second text contains the third, so the thread's own ceiling is tested first.
const recognisedTexts: readonly (readonly [string, ChatErrorCode])[] = [
  ["already running on this thread", "turn-in-flight"],
  ["this thread reached its daily token ceiling", "thread-ceiling-exhausted"],
  ["reached its daily token ceiling", "target-ceiling-exhausted"],
  ["belongs to target", "thread-target-mismatch"],
  ["unknown thread", "thread-target-mismatch"],
];

/** The code of a runtime error text (case-sensitive substring tests), or null when unrecognised. */
export function classifyChatError(errorText: string): ChatErrorCode | null {
  for (const [fragment, code] of recognisedTexts) if (errorText.includes(fragment)) return code;
  return null;
}

export const chatErrorKeys: Readonly<Record<ChatErrorCode, CatalogKey>> = {
  "turn-in-flight": "chat.error.turnInFlight",
  "thread-ceiling-exhausted": "chat.error.threadCeiling",
  "target-ceiling-exhausted": "chat.error.targetCeiling",
  "thread-target-mismatch": "chat.error.mismatch",
};

/** The text to show for a failed send: known codes in the chat's words, others with the runtime's text. */
export function chatErrorText(
  outcome: { code: ChatErrorCode | null; message: string },
  translate: TranslateFn,
): string {
  if (outcome.code) return translate(chatErrorKeys[outcome.code]);
  return translate("chat.error.generic", { message: outcome.message });
}
