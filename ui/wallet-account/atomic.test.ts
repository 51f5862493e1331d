import { describe, expect, it } from "vitest";
import { explorerTxUrl, explorerTxUrlForNetwork, formatAtomic, formatAtomicTrimmed, maxSendAtomic, maxSwapSpendWei, parseAtomic } from "./atomic";

describe("atomic amounts", () => {
  it.each([
    ["1.5", 18, "1500000000000000000"],
    ["0.0000001", 6, null],
    ["007", 6, "7000000"],
    ["1.", 6, "1000000"],
    ["0", 6, "0"],
    [" 2.25 ", 2, "225"],
    [".5", 6, null],
    ["-1", 6, null],
    ["1e3", 6, null],
    ["1,000", 6, null],
    ["", 6, null],
  ])("parseAtomic(%j, %i) is %j", (text, decimals, want) => {
    expect(parseAtomic(text, decimals)).toBe(want);
  });

  it.each([
    ["1500000000000000000", 18, 6, "1.500000"],
    ["63000000000000", 18, 8, "0.00006300"],
    ["1999999", 6, 2, "1.99"],
    ["0", 18, 6, "0.000000"],
    ["5", 18, 0, "0"],
    ["12", 0, 4, "12"],
    ["0x10", 18, 6, "0x10"],
    ["100", -1, 6, "100"],
  ])("formatAtomic(%j, %i, %i) is %j — cut, never rounded; malformed input shown raw", (atomic, decimals, digits, want) => {
    expect(formatAtomic(atomic, decimals, digits)).toBe(want);
  });

  it.each([
    ["1000000000000000000", 18, "1"],
    ["0", 18, "0"],
    ["950000", 18, "0.00000000000095"],
    ["1230", 2, "12.3"],
    ["7", 0, "7"],
    ["abc", 18, "abc"],
  ])("formatAtomicTrimmed(%j, %i) is %j", (atomic, decimals, want) => {
    expect(formatAtomicTrimmed(atomic, decimals)).toBe(want);
  });

  it.each([
    ["1000000", "0"],
    ["2000000", "950000"],
  ])("Max of a send on %s wei with 700,000 wei of gas is %s", (nativeWei, want) => {
    expect(maxSendAtomic("native", { nativeWei, gasEstimateWei: "700000" }).toString()).toBe(want);
  });

  it("Max of a token send is its balance, of a swap the gas coin less ten fees", () => {
    expect(maxSendAtomic("token", { nativeWei: "0", gasEstimateWei: "1", token: { balanceAtomic: "42" } })).toBe(42n);
    expect(maxSwapSpendWei({ nativeWei: "10000000", gasEstimateWei: "700000" })).toBe(3_000_000n);
    expect(maxSwapSpendWei({ nativeWei: "1000000", gasEstimateWei: "700000" })).toBe(0n);
  });

  it("links a transaction only on the billing chains, with the hash encoded", () => {
    expect(explorerTxUrl(56, "0xab")).toBe("https://bscscan.com/tx/0xab");
    expect(explorerTxUrl(97, "0xab")).toBe("https://testnet.bscscan.com/tx/0xab");
    expect(explorerTxUrl(1, "0xab")).toBeUndefined();
    expect(explorerTxUrl(56, "0xab/../x?y#z")).toBe("https://bscscan.com/tx/0xab%2F..%2Fx%3Fy%23z");
    expect(explorerTxUrlForNetwork("eip155:97", "0xab")).toBe("https://testnet.bscscan.com/tx/0xab");
    expect(explorerTxUrlForNetwork("eip155:ab", "0xab")).toBeUndefined();
    expect(explorerTxUrlForNetwork(null, "0xab")).toBeUndefined();
  });
});
