// A new user's own world, over the real socket: an empty data folder lists nothing the user did not make,
// checks what a runtime checks, names one chain, and makes a recovery phrase of its own per wallet.

import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { createWallet, ok, openClient, refusal, startSidecar, stopSidecar, useBundle } from "../testlib/harness.mjs";

useBundle();

const passphrase = "a new user's passphrase";
const here = dirname(fileURLToPath(import.meta.url));
const englishWords = [...readFileSync(join(here, "..", "src", "englishWords.ts"), "utf8").matchAll(/"([a-z]+)"/g)].map((m) => m[1]);
// The published test phrase and its well-known first address: neither may ever be a stand-in wallet's.
const publishedPhrase = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";
const publishedAddress = "0x9858effd232b4033e47d90003d41ec34ecaeda94";

/** A phrase whose words are all on the list and whose last 4 bits are the checksum of the first 128. */
function isValidPhrase(phrase) {
  const indexes = phrase.split(" ").map((w) => englishWords.indexOf(w));
  if (indexes.length !== 12 || indexes.some((i) => i < 0)) return false;
  let bits = 0n;
  for (const i of indexes) bits = (bits << 11n) | BigInt(i);
  const entropy = Buffer.from((bits >> 4n).toString(16).padStart(32, "0"), "hex");
  return Number(bits & 15n) === createHash("sha256").update(entropy).digest()[0] >> 4;
}

async function withStandin(options, body) {
  const sidecar = await startSidecar(options);
  const client = await openClient(sidecar.socketPath);
  try {
    return await body(client, sidecar);
  } finally {
    client.close();
    await stopSidecar(sidecar);
  }
}

describe("a fresh install", { timeout: 60_000 }, () => {
  it("lists nothing the user did not make", async () => {
    await withStandin({}, async (client) => {
      const empty = [
        ["config.getAgents"],
        ["approval.pending"],
        ["question.pending"],
        ["agent.results", { limit: 50 }],
        ["agent.usage"],
        ["trace.listRuns", { limit: 50 }],
        ["judgments.list", { limit: 50 }],
        ["orders.list", { limit: 50 }],
        ["positions.list"],
        ["venue.activity", { limit: 50 }],
        ["venue.openOrders"],
        ["wallet.transfers", { limit: null }],
        ["wallet.swaps", { limit: null }],
        ["account.purchases"],
        ["auth.list"],
      ];
      for (const [method, params] of empty) assert.deepEqual(await ok(client, method, params ?? null), [], method);
      assert.deepEqual((await ok(client, "chat.sessions", {})).threads, []);
      assert.deepEqual((await ok(client, "points.ledger", {})).entries, []);
      assert.equal((await ok(client, "points.balance")).total, 0);
      assert.deepEqual((await ok(client, "pnl.series", { bucketMs: 3_600_000 })).points, []);
      assert.deepEqual((await ok(client, "venue.wallets")).wallets, []);
      assert.deepEqual((await ok(client, "polymarket.wallets")).wallets, []);
      assert.deepEqual((await ok(client, "skills.runs", {})).runs, []);
      assert.deepEqual((await ok(client, "account.usage", { limit: 50 })).events, []);
      assert.equal((await ok(client, "account.balance")).balanceUusd, 0);
      assert.deepEqual((await ok(client, "wallet.backupStatus")).ownRecords, []);
    });
  });

  it("checks the recovery-phrase quiz word by word, trimmed and in any case", async () => {
    await withStandin({}, async (client) => {
      const { mnemonic, challenge } = await ok(client, "wallet.beginCreate");
      const words = mnemonic.split(" ");
      const right = Object.fromEntries(challenge.positions.map((p) => [String(p), words[p - 1]]));
      const [first, second] = challenge.positions;
      const wrongWord = words[first - 1] === "zoo" ? "abandon" : "zoo";
      assert.equal(
        await refusal(client, "wallet.complete", { answers: { ...right, [first]: wrongWord }, passphrase }),
        `recovery phrase check failed: word #${first} does not match`,
      );
      const { [String(second)]: _left, ...missing } = right;
      assert.equal(await refusal(client, "wallet.complete", { answers: missing, passphrase }), `recovery phrase check failed: word #${second} is missing`);
      assert.equal((await ok(client, "wallet.status")).hasWallet, false);
      const typed = Object.fromEntries(Object.entries(right).map(([p, w]) => [p, `  ${w.toUpperCase()} `]));
      assert.deepEqual(await ok(client, "wallet.complete", { answers: typed, passphrase }), { ok: true });
      assert.equal((await ok(client, "wallet.export", { passphrase })).mnemonic, mnemonic);
    });
  });

  it("refuses a send above the balance or to a bad address, and a good one moves the balance and the history", async () => {
    await withStandin({}, async (client) => {
      await createWallet(client, passphrase);
      const before = await ok(client, "wallet.transferQuote", { wallet: 0 });
      const nativeWei = BigInt(before.nativeWei);
      const to = "0x00000000000000000000000000000000000000aa";
      const send = (fields) => client.request("wallet.transfer", { passphrase, wallet: 0, to, asset: "native", ...fields });
      // The whole balance leaves nothing for gas.
      const refusedCases = [
        [{ amountAtomic: nativeWei.toString() }, /^insufficient funds for gas \* price \+ value/],
        [{ amountAtomic: (nativeWei * 20n).toString() }, /^insufficient funds for gas \* price \+ value/],
        [{ asset: before.token.asset, amountAtomic: (BigInt(before.token.balanceAtomic) + 1n).toString() }, /^transfer amount exceeds balance/],
        [{ to: "0x1234", amountAtomic: "1" }, /^invalid recipient address "0x1234"/],
        [{ amountAtomic: "-5" }, /^amountAtomic must be a decimal integer text$/],
        [{ amountAtomic: "five" }, /^amountAtomic must be a decimal integer text$/],
        [{ amountAtomic: "0" }, /^amountAtomic must be greater than 0$/],
      ];
      for (const [fields, text] of refusedCases) {
        const reply = await send(fields);
        assert.equal(reply.ok, false, JSON.stringify(fields));
        assert.match(reply.error.message, text);
      }
      assert.deepEqual(await ok(client, "wallet.transfers", { limit: null }), []);
      assert.equal((await ok(client, "wallet.transferQuote", { wallet: 0 })).nativeWei, before.nativeWei);

      const amount = nativeWei / 2n;
      assert.equal((await send({ amountAtomic: amount.toString() })).ok, true);
      const after = await ok(client, "wallet.transferQuote", { wallet: 0 });
      assert.equal(BigInt(after.nativeWei), nativeWei - amount - BigInt(before.gasEstimateWei));
      // The billing payer is wallet 0: the same figure there.
      assert.equal((await ok(client, "account.payerFunds")).nativeWei, after.nativeWei);
      const history = await ok(client, "wallet.transfers", { limit: null });
      assert.deepEqual(history.map((row) => [row.kind, row.amountAtomic, row.to]), [["native", amount.toString(), to]]);
    });
  });

  it("names one billing chain in every answer", async () => {
    await withStandin({}, async (client) => {
      await createWallet(client, passphrase);
      await ok(client, "account.login");
      const { chainId } = await ok(client, "config.getBillingChain");
      const quote = await ok(client, "wallet.transferQuote", { wallet: 0 });
      await ok(client, "wallet.transfer", { passphrase, wallet: 0, to: "0x00000000000000000000000000000000000000bb", asset: "native", amountAtomic: "1000" });
      const swap = await ok(client, "wallet.swapQuote", { wallet: 0, amountInWei: "1000" });
      await ok(client, "wallet.swap", { passphrase, wallet: 0, amountInWei: "1000", minAmountOutAtomic: swap.minAmountOutAtomic });
      const purchase = await ok(client, "account.purchase", { sku: "topup_5" });
      const chains = [
        (await ok(client, "account.payerFunds")).chainId,
        quote.chainId,
        swap.chainId,
        ...(await ok(client, "wallet.transfers", { limit: null })).map((row) => row.chainId),
        ...(await ok(client, "wallet.swaps", { limit: null })).map((row) => row.chainId),
      ];
      assert.deepEqual(new Set(chains), new Set([chainId]));
      assert.equal(purchase.network, `eip155:${chainId}`);
      // The purchase's credit is on the balance, lots and all.
      const balance = await ok(client, "account.balance");
      assert.equal(balance.balanceUusd, balance.lots.reduce((sum, lot) => sum + lot.remainingUusd, 0));
      assert.ok(balance.balanceUusd > 0);
    });
  });

  it("leaves a signed-in credential of the maker's provider after account.login, and redeeming adds credit", async () => {
    await withStandin({}, async (client) => {
      await createWallet(client, passphrase);
      await ok(client, "account.login");
      const [maker] = await ok(client, "auth.list");
      assert.deepEqual(
        { credId: maker.credId, providerId: maker.providerId, signedIn: maker.signedIn, model: maker.model, active: maker.active },
        { credId: "halvorn:api_key", providerId: "halvorn", signedIn: true, model: "deepseek-v4-flash", active: true },
      );
      const before = (await ok(client, "account.balance")).balanceUusd;
      const grant = await ok(client, "account.redeem", { code: "WELCOME5" });
      assert.equal((await ok(client, "account.balance")).balanceUusd, before + grant.faceValueUusd);
      assert.equal(await refusal(client, "account.redeem", { code: " welcome5 " }), "redeem code WELCOME5 was already redeemed");
    });
  });

  it("refuses an agent name far above the limit, keeping the agents as they were", async () => {
    await withStandin({}, async (client) => {
      const agent = await ok(client, "config.agentTemplate", { agentId: "agent-long", walletIndex: 0, venue: "paper" });
      assert.equal(
        await refusal(client, "config.setAgents", { agents: [{ ...agent, name: "n".repeat(100 * 1024) }] }),
        `agent "agent-long": name is ${100 * 1024} characters long — at most 64 are allowed`,
      );
      assert.deepEqual(await ok(client, "config.getAgents"), []);
    });
  });

  it("makes a recovery phrase of its own in each data folder, none of them published", async () => {
    const seen = [];
    for (let i = 0; i < 2; i += 1) {
      await withStandin({}, async (client, sidecar) => {
        const phrase = await createWallet(client, passphrase);
        const status = await ok(client, "wallet.status");
        assert.ok(isValidPhrase(phrase), phrase);
        assert.notEqual(phrase, publishedPhrase);
        assert.notEqual(status.tradingAddress.toLowerCase(), publishedAddress);
        assert.match(status.warning, /hold no real funds/);
        const files = readFileSync(join(sidecar.dataDir, "logs", "sidecar.log"), "utf8");
        assert.equal(files.includes(phrase), false);
        seen.push([phrase, status.tradingAddress]);
      });
    }
    assert.notEqual(seen[0][0], seen[1][0]);
    assert.notEqual(seen[0][1], seen[1][1]);
  });
});

describe("the start option", { timeout: 60_000 }, () => {
  it("starts a named seed's world on an empty data folder", async () => {
    await withStandin({ seed: "busy" }, async (client) => {
      assert.equal((await ok(client, "config.getAgents")).length, 5);
      assert.ok((await ok(client, "approval.pending")).length > 0);
      // Every record belongs to an agent of the list.
      const ids = new Set((await ok(client, "config.getAgents")).map((a) => a.agentId));
      for (const method of ["approval.pending", "orders.list", "judgments.list", "agent.results"]) {
        for (const row of await ok(client, method, method === "approval.pending" ? null : { limit: 500 })) assert.ok(ids.has(row.agentId), `${method}: ${row.agentId}`);
      }
    });
  });

  it("refuses to start with a seed it does not know", async () => {
    await assert.rejects(startSidecar({ seed: "everything" }), /TAVRELIN_STANDIN_SEED: unknown seed "everything" \(one of fresh, fixtures, wallet, busy, lists, skills\)/);
  });
});
