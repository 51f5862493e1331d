// The user's own paper agents act: a Run over the real socket, from an empty data folder, plays a
// synthetic run that ends in an approval and, allowed, in a paper order, a position and P&L samples.

import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openClient, startSidecar, stopSidecar, useBundle, waitMs } from "../testlib/harness.mjs";

useBundle();

const passphrase = "own agent passphrase";

async function ok(client, method, params = null) {
  const reply = await client.request(method, params);
  assert.equal(reply.ok, true, `${method}: ${JSON.stringify(reply.error)}`);
  return reply.result;
}

/** Asks again until the answer passes `check`; answers what `check` gave. */
async function until(what, ask, check) {
  const deadline = Date.now() + waitMs;
  for (;;) {
    const value = check(await ask());
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** A wallet made as the onboarding makes it (the quiz answered right), then the account signed in. */
async function signedInWallet(client) {
  const begun = await ok(client, "wallet.beginCreate");
  const words = begun.mnemonic.split(" ");
  const answers = Object.fromEntries(begun.challenge.positions.map((p) => [String(p), words[p - 1]]));
  await ok(client, "wallet.complete", { answers, passphrase });
  await ok(client, "account.login");
}

/** Adds a paper agent of the user's own on a wallet of its own; with a model unless told otherwise. */
async function addAgent(client, agentId, walletIndex, { approvalMode = "manual", withModel = true } = {}) {
  const agents = await ok(client, "config.getAgents");
  const template = await ok(client, "config.agentTemplate", { agentId, walletIndex, venue: "paper" });
  const active = (await ok(client, "auth.list")).find((a) => a.active);
  assert.ok(!withModel || active, "a signed-in account leaves an active model credential");
  const agent = { ...template, name: agentId, enabled: true, approvalMode };
  if (withModel) agent.llm = { credId: active.credId, model: active.model };
  else delete agent.llm;
  await ok(client, "config.setAgents", { agents: [...agents, agent] });
}

const notOf = (agentId) => (row) => row.agentId !== agentId;

describe("the user's own agents", { timeout: 60_000 }, () => {
  it("a Run of a Copilot paper agent asks, and once allowed leaves its own receipt, position and P&L", async () => {
    const sidecar = await startSidecar();
    try {
      const client = await openClient(sidecar.socketPath);
      await ok(client, "events.subscribe");
      await signedInWallet(client);
      const agentId = "agent-mine";
      await addAgent(client, agentId, 7);
      const before = {
        approvals: await ok(client, "approval.pending"),
        orders: await ok(client, "orders.list"),
        positions: await ok(client, "positions.list"),
        judgments: await ok(client, "judgments.list"),
      };

      await ok(client, "agent.start", { agentId, trigger: "user" });
      const status = (await ok(client, "agent.status")).find((s) => s.agentId === agentId);
      assert.equal(status.status, "running");
      const approval = await until("the approval", () => ok(client, "approval.pending"), (rows) => rows.find((a) => a.agentId === agentId));
      assert.equal(approval.title, "Approve order.place");
      assert.ok(client.events.some((e) => e.type === "approval.requested" && e.approvalId === approval.id && e.runId === approval.runId));
      // Nothing of another agent was added while it ran.
      assert.deepEqual((await ok(client, "approval.pending")).filter(notOf(agentId)), before.approvals);
      assert.deepEqual(await ok(client, "orders.list"), before.orders);
      const run = await ok(client, "trace.getRun", { runId: approval.runId });
      assert.equal(run.agentId, agentId);
      assert.ok(run.toolCalls.some((c) => c.tool === "web.search") && run.sourceCalls.length > 0, "a research step");
      assert.ok(run.judgments.length >= 1 && run.judgments.length <= 2);

      assert.deepEqual(await ok(client, "approval.resolve", { id: approval.id, decision: "allow-once" }), { ok: true });
      const orders = await ok(client, "orders.list");
      assert.deepEqual(orders.filter(notOf(agentId)), before.orders);
      const own = orders.filter((r) => r.agentId === agentId);
      assert.equal(own.length, 1);
      assert.equal(own[0].state, "submitted");
      assert.equal(own[0].venue, "paper");

      const positions = await ok(client, "positions.list");
      const added = positions.filter((p) => !before.positions.some((q) => q.marketId === p.marketId && q.outcome === p.outcome && q.walletIndex === p.walletIndex));
      assert.deepEqual(added.map((p) => [p.walletIndex, p.marketId, p.sharesHeld]), [[7, own[0].marketId, own[0].filledShares]]);
      assert.deepEqual(await ok(client, "positions.list", { agentId }), added);

      const series = await ok(client, "pnl.series", { agentId, bucketMs: 60_000, sinceMs: Date.now() - 3_600_000 });
      assert.ok(series.points.length >= 1, "a P&L sample");
      assert.equal(series.points.at(-1).cashFlowUsd, -own[0].sizeUsd);
      const judgments = (await ok(client, "judgments.list")).filter(notOf(agentId));
      assert.deepEqual(judgments, before.judgments);
      const finished = await ok(client, "trace.getRun", { runId: approval.runId });
      assert.equal(finished.outcome, "completed");
      assert.equal((await ok(client, "agent.status")).find((s) => s.agentId === agentId).status, "registered");
      client.close();
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("a Run of an agent without a model ends in error, with its error", async () => {
    const sidecar = await startSidecar();
    try {
      const client = await openClient(sidecar.socketPath);
      await signedInWallet(client);
      const agentId = "agent-nomodel";
      await addAgent(client, agentId, 8, { withModel: false });
      await ok(client, "agent.start", { agentId, trigger: "user" });
      const row = await until("the error", () => ok(client, "agent.status"), (rows) => rows.find((s) => s.agentId === agentId && s.status === "error"));
      assert.match(row.lastError, /no model/);
      assert.deepEqual((await ok(client, "orders.list", { agentId })), []);
      client.close();
    } finally {
      await stopSidecar(sidecar);
    }
  });
});
