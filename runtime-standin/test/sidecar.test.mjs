// The stand-in runtime, built as it ships and run as its own process, over a real Unix socket.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";
import { bundle, noWalletStatus, openClient, startSidecar, stopSidecar, useBundle, waitFor, waitMs, withTimeout, workDir } from "../testlib/harness.mjs";

useBundle();

describe("stand-in runtime", { timeout: 30_000 }, () => {
  it("writes its pid file and its own log, and cleans up on SIGTERM", async () => {
    const sidecar = await startSidecar();
    const pidFile = JSON.parse(readFileSync(sidecar.pidPath, "utf8"));
    assert.deepEqual(pidFile, { pid: sidecar.child.pid, socketPath: sidecar.socketPath });
    const client = await openClient(sidecar.socketPath);
    const reply = await client.request("wallet.status");
    assert.deepEqual(reply, { kind: "res", id: "req-1", ok: true, result: noWalletStatus });
    client.close();
    assert.deepEqual(await stopSidecar(sidecar), { code: 0, signal: null });
    assert.equal(existsSync(sidecar.pidPath), false);
    assert.equal(existsSync(sidecar.socketPath), false);
    const log = readFileSync(join(sidecar.dataDir, "logs", "sidecar.log"), "utf8");
    assert.match(log, /listening on /);
    assert.match(log, /wallet\.status ok/);
  });

  it("keeps its log folder and log private under an open umask, closing an older open log", async () => {
    const previous = process.umask(0o022);
    const dataDir = join(workDir, "private-data");
    mkdirSync(join(dataDir, "logs"), { recursive: true, mode: 0o755 });
    writeFileSync(join(dataDir, "logs", "sidecar.log"), "older line\n", { mode: 0o644 });
    const sidecar = await startSidecar({ dataDir });
    try {
      const client = await openClient(sidecar.socketPath);
      await client.request("wallet.status");
      client.close();
    } finally {
      await stopSidecar(sidecar);
      process.umask(previous);
    }
    const mode = (path) => statSync(path).mode & 0o777;
    assert.equal(mode(join(dataDir, "logs")), 0o700);
    assert.equal(mode(join(dataDir, "logs", "sidecar.log")), 0o600);
  });

  it("serves nothing before ipc.hello with the right token, and closes on a wrong one", async () => {
    const token = "3f1e0c5a-token-for-this-test";
    const sidecar = await startSidecar({ token });
    try {
      const early = await openClient(sidecar.socketPath);
      const refused = await early.request("wallet.status");
      assert.equal(refused.ok, false);
      assert.equal(refused.error.message, "unauthenticated: send ipc.hello with the transport token first");
      assert.equal((await early.request("events.subscribe")).ok, false);

      for (const params of [{ token: "wrong" }, null, { token: 42 }]) {
        const guesser = await openClient(sidecar.socketPath);
        const hello = await guesser.request("ipc.hello", params);
        assert.deepEqual(hello.error, { message: "ipc.hello refused: wrong transport token" });
        await guesser.closed();
      }

      const client = await openClient(sidecar.socketPath);
      assert.equal((await client.request("ipc.hello", { token })).ok, true);
      const answer = await client.request("chat.rename", { threadId: "mock-thread-1", title: " " });
      assert.deepEqual(answer.error, { message: "chat.rename title must be 1..120 characters after trimming" });
      assert.equal((await client.request("wallet.unlock", { passphrase: "p", sessionTtlMs: null })).result.unlocked, true);
      client.close();
      early.close();
      const log = readFileSync(join(sidecar.dataDir, "logs", "sidecar.log"), "utf8");
      assert.equal(log.includes(token), false);
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("streams a chat turn's notifications to subscribed connections only", async () => {
    const sidecar = await startSidecar();
    try {
      const subscribed = await openClient(sidecar.socketPath);
      const bystander = await openClient(sidecar.socketPath);
      assert.deepEqual((await subscribed.request("events.subscribe")).result, { subscribed: true });
      const sent = await bystander.request("chat.send", { target: "supervisor", text: "status?" });
      assert.equal(sent.ok, true);
      await waitFor("the finished turn", () => subscribed.events.some((e) => e.type === "chat.turn.finished"));
      assert.deepEqual(
        subscribed.events.map((e) => e.type),
        ["chat.turn.started", "tool.start", "tool.end", "message.delta", "message.delta", "message.delta", "chat.turn.finished"],
      );
      assert.equal(subscribed.events[0].threadId, sent.result.threadId);
      assert.deepEqual(bystander.events, []);

      // On the subscribed connection itself the turn's start arrives ahead of the send's reply, so the chat
      // knows which thread the run belongs to before it hears back.
      const before = subscribed.events.length;
      const own = await subscribed.request("chat.send", { target: "supervisor", text: "and now?" });
      assert.equal(own.ok, true);
      const seen = subscribed.events.slice(before, subscribed.eventsAtReply.get(own.id));
      assert.deepEqual(seen.map((e) => [e.type, e.threadId]), [["chat.turn.started", own.result.threadId]]);
      await waitFor("the second finished turn", () => subscribed.events.filter((e) => e.type === "chat.turn.finished").length === 2);
      subscribed.close();
      bystander.close();
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("skips malformed lines and answers what follows, CR LF included", async () => {
    const sidecar = await startSidecar();
    try {
      const client = await openClient(sidecar.socketPath);
      client.writeRaw('not json\n\n   \t\n{"kind":"res","id":"x"}\n[1,2]\n{"kind":"req","method":"ping"}\n');
      client.writeRaw(`${JSON.stringify({ id: "crlf", kind: "req", method: "ping", params: null })}\r\n`);
      const reply = await client.request("no.such");
      assert.match(reply.error.message, /^mock sidecar has no handler for no\.such \(null\)$/);
      await waitFor("the CR LF reply", () => client.replies.some((r) => r.id === "crlf"));
      assert.deepEqual(client.replies.find((r) => r.id === "crlf").result, { ok: true });
      assert.equal(client.isClosed(), false);
      client.close();
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("logs the method and outcome of a refused call, never its parameters or the refusal text", async () => {
    const sidecar = await startSidecar();
    try {
      const client = await openClient(sidecar.socketPath);
      const secret = "correct horse battery staple";
      const mistyped = await client.request("wallet.unlok", { passphrase: secret });
      assert.equal(mistyped.ok, false);
      const refused = await client.request("agents.setVenue", { agentId: secret, venue: "paper" });
      assert.equal(refused.ok, false);
      client.close();
      const log = readFileSync(join(sidecar.dataDir, "logs", "sidecar.log"), "utf8");
      assert.match(log, /wallet\.unlok failed \(\d+ ms\)\n/);
      assert.match(log, /agents\.setVenue failed \(\d+ ms\)\n/);
      assert.equal(log.includes(secret), false);
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("replaces the stale socket of a crashed run, and refuses a path that is not a socket", async () => {
    const first = await startSidecar();
    first.child.kill("SIGKILL");
    await withTimeout(first.exited, "the killed sidecar");
    assert.equal(existsSync(first.socketPath), true);
    const second = await startSidecar({ socketPath: first.socketPath, dataDir: first.dataDir });
    try {
      const client = await openClient(second.socketPath);
      assert.equal((await client.request("ping")).ok, true);
      client.close();
    } finally {
      await stopSidecar(second);
    }

    const notASocket = join(workDir, "plain-file");
    writeFileSync(notASocket, "");
    const refused = spawnSync(process.execPath, [bundle], {
      env: { ...process.env, TAVRELIN_SOCKET: notASocket, TAVRELIN_DATA_DIR: join(workDir, "refused") },
      encoding: "utf8",
      timeout: waitMs,
    });
    assert.equal(refused.status, 1);
    assert.match(refused.stderr, /exists and is not a socket/);
    assert.equal(existsSync(notASocket), true);
  });
});
