import { describe, expect, it } from "vitest";
import { SidecarClient } from "../sidecarClient";
import { createMockRuntime, mockUnhandledMethods } from "./runtime";

describe("mock runtime against the client's method table", () => {
  it("handles every runtime method the client sends, except the eleven it leaves to the real runtime", async () => {
    const sent = new Set<string>();
    const client = new SidecarClient(async (method) => {
      sent.add(method);
      return null;
    });
    const proto = SidecarClient.prototype as unknown as Record<string, unknown>;
    for (const name of Object.getOwnPropertyNames(proto)) {
      if (name === "constructor" || name === "call" || typeof proto[name] !== "function") continue;
      // Arguments do not matter here, only the method name each client method sends.
      await (client as unknown as Record<string, (...args: unknown[]) => Promise<unknown>>)[name]!({}, {}, {}).catch(
        () => undefined,
      );
    }
    const handled = new Set(createMockRuntime().handledMethods());
    expect(sent.size).toBe(162);
    const missing = [...sent].filter((m) => !handled.has(m) && !mockUnhandledMethods.includes(m));
    expect(missing).toEqual([]);
    expect([...handled].filter((m) => !sent.has(m))).toEqual([]);
  });
});
