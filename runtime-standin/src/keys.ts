// The stand-in's own wallet keys: a new 12-word recovery phrase per wallet from the system's
// cryptographic random source (128 bits and their 4-bit checksum, so the phrase imports anywhere), and
// addresses derived from it one way. No address it shows has a key anyone else holds or that was ever
// published; none of them holds real funds either.

import { createHash, randomBytes } from "node:crypto";
import type { MockKeys } from "../../ui/runtime-client/mock/context";
import { englishWords } from "./englishWords";

/** The phrase of 16 bytes of entropy: 128 bits and the first 4 bits of their SHA-256, 11 bits a word. */
export function phraseOfEntropy(entropy: Uint8Array): string {
  if (entropy.length !== 16) throw new Error("a 12-word phrase needs 16 bytes of entropy");
  const checksum = createHash("sha256").update(entropy).digest()[0]! >> 4;
  let bits = 0n;
  for (const byte of entropy) bits = (bits << 8n) | BigInt(byte);
  bits = (bits << 4n) | BigInt(checksum);
  const words: string[] = [];
  for (let i = 11; i >= 0; i -= 1) words.push(englishWords[Number((bits >> BigInt(i * 11)) & 2047n)]!);
  return words.join(" ");
}

export const standinKeys: MockKeys = {
  newRecoveryPhrase: () => phraseOfEntropy(randomBytes(16)),
  addressSeed: (phrase) => createHash("sha256").update(`tavrelin-standin-address-seed\n${phrase}`).digest("hex"),
  address: (seed, walletIndex) => `0x${createHash("sha256").update(`${seed}\n${walletIndex}`).digest("hex").slice(0, 40)}`,
};
