// The stand-in's backup archive (`.tvbackup`): one JSON document holding a readable manifest and the
// install's state, encrypted with the archive's own passphrase (PBKDF2-SHA256 key, AES-256-GCM). The
// manifest is bound to the ciphertext as additional data, so an edited manifest fails the decryption.

import { fromBase64, passphraseIterations, pbkdf2, randomBytes, toBase64 } from "./passphrase";

export const archiveFormat = "tavrelin-backup";
export const archiveVersion = 1;
export const archiveExtension = "tvbackup";
/** Far above any archive the stand-in writes. */
export const maxArchiveBytes = 256 * 1024 * 1024;

export type BackupManifest = {
  createdAt: number;
  appVersion: string;
  walletId?: string;
  includesHistory: boolean;
  includesKeystore: boolean;
  entries: string[];
};

type ArchiveFile = {
  format: string;
  version: number;
  manifest: BackupManifest;
  kdf: { name: "PBKDF2-SHA256"; iterations: number; salt: string };
  cipher: { name: "AES-256-GCM"; iv: string };
  payload: string;
};

export const notAnArchive = "not a tavrelin backup archive";
export const archiveDecryptFailed = "backup decrypt failed — wrong passphrase?";

function aad(manifest: BackupManifest): Uint8Array {
  return new TextEncoder().encode(JSON.stringify(manifest));
}

async function aesKey(passphrase: string, salt: Uint8Array, iterations: number) {
  const raw = await pbkdf2(passphrase, salt, iterations, 32);
  return globalThis.crypto.subtle.importKey("raw", new Uint8Array(raw), "AES-GCM", false, ["encrypt", "decrypt"]);
}

export async function sealArchive(manifest: BackupManifest, content: unknown, passphrase: string): Promise<Uint8Array> {
  const salt = randomBytes(16);
  const iv = randomBytes(12);
  const key = await aesKey(passphrase, salt, passphraseIterations);
  const plain = new TextEncoder().encode(JSON.stringify(content));
  const sealed = await globalThis.crypto.subtle.encrypt(
    { name: "AES-GCM", iv: new Uint8Array(iv), additionalData: new Uint8Array(aad(manifest)) },
    key,
    plain,
  );
  const file: ArchiveFile = {
    format: archiveFormat,
    version: archiveVersion,
    manifest,
    kdf: { name: "PBKDF2-SHA256", iterations: passphraseIterations, salt: toBase64(salt) },
    cipher: { name: "AES-256-GCM", iv: toBase64(iv) },
    payload: toBase64(new Uint8Array(sealed)),
  };
  return new TextEncoder().encode(`${JSON.stringify(file)}\n`);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The archive's parts, checked for shape; throws `notAnArchive` for anything else. */
export function openArchive(bytes: Uint8Array): ArchiveFile {
  let file: unknown;
  try {
    file = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(bytes));
  } catch {
    throw new Error(notAnArchive);
  }
  if (!isObject(file) || file.format !== archiveFormat) throw new Error(notAnArchive);
  if (file.version !== archiveVersion) throw new Error(`unknown backup archive version ${String(file.version)}`);
  const { manifest, kdf, cipher, payload } = file;
  const valid =
    isObject(manifest) &&
    typeof manifest.createdAt === "number" &&
    typeof manifest.includesHistory === "boolean" &&
    typeof manifest.includesKeystore === "boolean" &&
    Array.isArray(manifest.entries) &&
    isObject(kdf) &&
    typeof kdf.salt === "string" &&
    Number.isInteger(kdf.iterations) &&
    (kdf.iterations as number) >= 1 &&
    (kdf.iterations as number) <= 10_000_000 &&
    isObject(cipher) &&
    typeof cipher.iv === "string" &&
    typeof payload === "string";
  if (!valid) throw new Error(notAnArchive);
  return file as unknown as ArchiveFile;
}

/** The archive's content; a wrong passphrase (or an edited archive) fails with `archiveDecryptFailed`. */
export async function unsealArchive(file: ArchiveFile, passphrase: unknown): Promise<unknown> {
  if (typeof passphrase !== "string" || passphrase === "") throw new Error(archiveDecryptFailed);
  let plain: ArrayBuffer;
  try {
    const key = await aesKey(passphrase, fromBase64(file.kdf.salt), file.kdf.iterations);
    plain = await globalThis.crypto.subtle.decrypt(
      { name: "AES-GCM", iv: new Uint8Array(fromBase64(file.cipher.iv)), additionalData: new Uint8Array(aad(file.manifest)) },
      key,
      new Uint8Array(fromBase64(file.payload)),
    );
  } catch {
    throw new Error(archiveDecryptFailed);
  }
  try {
    return JSON.parse(new TextDecoder().decode(plain));
  } catch {
    throw new Error(notAnArchive);
  }
}
