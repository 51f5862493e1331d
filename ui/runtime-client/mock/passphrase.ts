// The wallet passphrase as the mock keeps it: a salted PBKDF2 hash made with the platform's own WebCrypto
// (the browser's, or Node's in the stand-in). The passphrase itself is never stored.

export type PassphraseRecord = { kdf: "PBKDF2-SHA256"; iterations: number; salt: string; hash: string };

export const passphraseIterations = 100_000;

export function toBase64(bytes: Uint8Array): string {
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

export function fromBase64(text: string): Uint8Array {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i += 1) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

type Subtle = NonNullable<typeof globalThis.crypto>["subtle"];

function subtle(): Subtle | undefined {
  return globalThis.crypto?.subtle;
}

export function randomBytes(length: number): Uint8Array {
  return globalThis.crypto.getRandomValues(new Uint8Array(length));
}

/** PBKDF2-SHA256 of the text with the salt, `bytes` long. */
export async function pbkdf2(text: string, salt: Uint8Array, iterations: number, bytes: number): Promise<Uint8Array> {
  const crypto = subtle();
  if (!crypto) throw new Error("this browser offers no WebCrypto (a secure page is needed)");
  const key = await crypto.importKey("raw", new TextEncoder().encode(text), "PBKDF2", false, ["deriveBits"]);
  const bits = await crypto.deriveBits(
    { name: "PBKDF2", hash: "SHA-256", salt: new Uint8Array(salt), iterations },
    key,
    bytes * 8,
  );
  return new Uint8Array(bits);
}

/** A fresh record for the passphrase, or none where the page has no WebCrypto. */
export async function hashPassphrase(passphrase: string): Promise<PassphraseRecord | undefined> {
  if (!subtle()) return undefined;
  const salt = randomBytes(16);
  const hash = await pbkdf2(passphrase, salt, passphraseIterations, 32);
  return { kdf: "PBKDF2-SHA256", iterations: passphraseIterations, salt: toBase64(salt), hash: toBase64(hash) };
}

/** Compares every byte, so how long the check takes says nothing about where a wrong guess differs. */
function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  let difference = 0;
  for (let i = 0; i < a.length; i += 1) difference |= a[i]! ^ b[i]!;
  return difference === 0;
}

export async function passphraseMatches(passphrase: unknown, record: PassphraseRecord): Promise<boolean> {
  if (typeof passphrase !== "string") return false;
  const expected = fromBase64(record.hash);
  const given = await pbkdf2(passphrase, fromBase64(record.salt), record.iterations, expected.length);
  return sameBytes(given, expected);
}

/** A secret sealed with a passphrase (PBKDF2-SHA256 key, AES-256-GCM), as a keystore keeps it. */
export type SealedSecret = { iterations: number; salt: string; iv: string; data: string };

async function secretKey(passphrase: string, salt: Uint8Array, iterations: number) {
  const raw = await pbkdf2(passphrase, salt, iterations, 32);
  return globalThis.crypto.subtle.importKey("raw", new Uint8Array(raw), "AES-GCM", false, ["encrypt", "decrypt"]);
}

export async function sealSecret(secret: string, passphrase: string): Promise<SealedSecret> {
  const salt = randomBytes(16);
  const iv = randomBytes(12);
  const key = await secretKey(passphrase, salt, passphraseIterations);
  const data = await globalThis.crypto.subtle.encrypt({ name: "AES-GCM", iv: new Uint8Array(iv) }, key, new TextEncoder().encode(secret));
  return { iterations: passphraseIterations, salt: toBase64(salt), iv: toBase64(iv), data: toBase64(new Uint8Array(data)) };
}

/** The secret, or undefined when the passphrase does not open it. */
export async function openSecret(sealed: SealedSecret, passphrase: string): Promise<string | undefined> {
  try {
    const key = await secretKey(passphrase, fromBase64(sealed.salt), sealed.iterations);
    const plain = await globalThis.crypto.subtle.decrypt({ name: "AES-GCM", iv: new Uint8Array(fromBase64(sealed.iv)) }, key, new Uint8Array(fromBase64(sealed.data)));
    return new TextDecoder().decode(plain);
  } catch {
    return undefined;
  }
}
