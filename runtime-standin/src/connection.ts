// One pipe connection: request lines in, replies and notification lines out. With a transport token,
// nothing but `ipc.hello` carrying that token is served until the hello has succeeded.

import type * as Crypto from "node:crypto";
import { createRequire } from "node:module";
import type { Socket } from "node:net";
import { LineReader } from "./lineReader";
import type { Log } from "./log";

export type Runtime = (method: string, params: unknown) => Promise<unknown>;

export const helloFirstMessage = "unauthenticated: send ipc.hello with the transport token first";
export const wrongTokenMessage = "ipc.hello refused: wrong transport token";

// Loaded at the first hello rather than before the socket listens: the runtime starts beside the app's
// web view, and nothing else here needs it.
let crypto: typeof Crypto | undefined;
const loadCrypto = (): typeof Crypto => (crypto ??= createRequire(import.meta.url)("node:crypto") as typeof Crypto);

function sameToken(given: unknown, expected: string): boolean {
  if (typeof given !== "string") return false;
  const { createHash, timingSafeEqual } = loadCrypto();
  // Equal-length digests, compared in constant time, so the answer's timing says nothing about the token.
  const digest = (text: string) => createHash("sha256").update(text, "utf8").digest();
  return timingSafeEqual(digest(given), digest(expected));
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export class Connection {
  private authenticated: boolean;
  private subscribed = false;
  private readonly reader: LineReader;

  constructor(
    private readonly socket: Socket,
    private readonly token: string | undefined,
    private readonly runtime: Runtime,
    private readonly log: Log,
    readonly name: string,
  ) {
    this.authenticated = token === undefined;
    this.reader = new LineReader((line) => this.onLine(line));
    socket.setEncoding("utf8");
    socket.on("data", (chunk: string) => this.reader.push(chunk));
    socket.on("end", () => {
      this.reader.end();
      socket.end();
    });
    socket.on("error", (error) => this.log.warn(`${name}: ${error.message}`));
  }

  /** Whether pushed notifications go to this connection. */
  get wantsEvents(): boolean {
    return this.authenticated && this.subscribed && !this.socket.destroyed;
  }

  sendEvent(event: unknown): void {
    this.write({ kind: "event", event });
  }

  close(): void {
    this.socket.destroy();
  }

  private write(message: unknown): void {
    if (this.socket.destroyed || !this.socket.writable) return;
    // One write per line, so lines never interleave.
    this.socket.write(`${JSON.stringify(message)}\n`);
  }

  private reply(id: string, outcome: { result: unknown } | { error: string }): void {
    if ("error" in outcome) this.write({ kind: "res", id, ok: false, error: { message: outcome.error } });
    else this.write({ kind: "res", id, ok: true, result: outcome.result === undefined ? null : outcome.result });
  }

  private onLine(line: string): void {
    if (line.trim() === "") return;
    let message: unknown;
    try {
      message = JSON.parse(line);
    } catch {
      this.log.warn(`${this.name}: skipped a line that is not JSON`);
      return;
    }
    if (typeof message !== "object" || message === null || (message as { kind?: unknown }).kind !== "req") {
      this.log.warn(`${this.name}: skipped a line that is not a request`);
      return;
    }
    const { id, method, params } = message as { id?: unknown; method?: unknown; params?: unknown };
    if (typeof id !== "string") {
      this.log.warn(`${this.name}: skipped a request without a string id`);
      return;
    }
    if (typeof method !== "string") {
      this.reply(id, { error: "request without a method name" });
      return;
    }
    this.onRequest(id, method, params === undefined ? null : params);
  }

  private onRequest(id: string, method: string, params: unknown): void {
    if (method === "ipc.hello") {
      const given = (params as { token?: unknown } | null)?.token;
      if (this.token !== undefined && !sameToken(given, this.token)) {
        this.log.warn(`${this.name}: ipc.hello refused (wrong or missing token)`);
        this.reply(id, { error: wrongTokenMessage });
        // A peer without the token gets nothing more from this connection.
        this.socket.end();
        return;
      }
      this.authenticated = true;
      this.log.info(`${this.name}: ipc.hello accepted`);
      this.reply(id, { result: { ok: true } });
      return;
    }
    if (!this.authenticated) {
      this.log.warn(`${this.name}: ${method} refused before ipc.hello`);
      this.reply(id, { error: helloFirstMessage });
      return;
    }
    if (method === "events.subscribe") {
      this.subscribed = true;
      this.log.info(`${this.name}: subscribed to events`);
      this.reply(id, { result: { subscribed: true } });
      return;
    }
    const started = Date.now();
    this.runtime(method, params).then(
      (result) => {
        this.log.info(`${this.name}: ${method} ok (${Date.now() - started} ms)`);
        this.reply(id, { result });
      },
      (error: unknown) => {
        // A refusal's text can quote the call's params (a passphrase given to a mistyped method): the log
        // keeps the outcome only.
        this.log.info(`${this.name}: ${method} failed (${Date.now() - started} ms)`);
        this.reply(id, { error: errorText(error) });
      },
    );
  }
}
