import { installFakeHostBridge } from "../../runtime-client/testing/fakeHostBridge";
import { formatCallLogLine, tailHostLog } from "./hostLogs";

describe("formatCallLogLine", () => {
  it.each([
    [{ at: 0, method: "wallet.status", ms: 12, ok: true }, "1970-01-01T00:00:00.000Z  wallet.status  12ms  ok"],
    [{ at: 1_700_000_000_123, method: "chat.send", ms: 3, ok: false, error: "boom" }, "2023-11-14T22:13:20.123Z  chat.send  3ms  FAILED boom"],
    [{ at: 0, method: "x", ms: 0, ok: false, error: "" }, "1970-01-01T00:00:00.000Z  x  0ms  FAILED"],
    [{ at: 0, method: "x", ms: 0, ok: false }, "1970-01-01T00:00:00.000Z  x  0ms  FAILED"],
  ])("%o", (record, line) => {
    expect(formatCallLogLine(record)).toBe(line);
  });
});

describe("host log commands", () => {
  it("reads a tail by id only, and gives empty text without a host", async () => {
    expect(await tailHostLog("runtime")).toBe("");
    const host = installFakeHostBridge();
    host.answer("logs_tail", () => "line\n");
    try {
      expect(await tailHostLog("runtime")).toBe("line\n");
      expect(host.calls).toEqual([{ command: "logs_tail", args: { id: "runtime" } }]);
    } finally {
      host.remove();
    }
  });
});
