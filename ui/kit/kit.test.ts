import { createListenerSet, errorText } from ".";

describe("errorText", () => {
  class NamedError extends Error {
    override name = "NamedError";
  }
  it.each([
    ["a text", "no venue", "no venue", "no venue"],
    ["an error", new NamedError("boom"), "boom", "NamedError: boom"],
    ["an object with a message", { code: -32000, message: "locked" }, "locked", "[object Object]"],
    ["an object without one", { code: 1 }, "[object Object]", "[object Object]"],
    ["a number", 42, "42", "42"],
    ["undefined", undefined, "undefined", "undefined"],
  ])("reads %s as its message, or by the standard conversion", (_case, reason, message, standard) => {
    expect(errorText(reason)).toBe(message);
    expect(errorText(reason, "standard")).toBe(standard);
  });
});

describe("createListenerSet", () => {
  it("calls listeners in order over the set as it was, and removes harmlessly twice", () => {
    const set = createListenerSet<[number]>();
    const calls: string[] = [];
    let removeB: () => void = () => {};
    const late = (n: number) => calls.push(`late ${n}`);
    set.add((n) => {
      calls.push(`a ${n}`);
      removeB();
      set.add(late);
    });
    removeB = set.add((n) => calls.push(`b ${n}`));
    set.notify(1);
    // b was removed during the first round but still heard it; late joined only for the next.
    expect(calls).toEqual(["a 1", "b 1"]);
    calls.length = 0;
    removeB();
    set.notify(2);
    expect(calls).toEqual(["a 2", "late 2"]);
  });

  it.each([
    ["heldOnce", 1, 0],
    ["eachSubscription", 2, 1],
  ] as const)("with %s, a function added twice is called %i time(s), then %i after one removal", (mode, before, after) => {
    const set = createListenerSet(mode);
    const listener = vi.fn();
    const removeFirst = set.add(listener);
    set.add(listener);
    set.notify();
    expect(listener).toHaveBeenCalledTimes(before);
    listener.mockClear();
    removeFirst();
    set.notify();
    expect(listener).toHaveBeenCalledTimes(after);
  });

  it("reports a failing listener and still calls the others", () => {
    const report = vi.fn();
    vi.stubGlobal("reportError", report);
    try {
      const set = createListenerSet();
      const fault = new Error("listener broke");
      const after = vi.fn();
      set.add(() => {
        throw fault;
      });
      set.add(after);
      expect(() => set.notify()).not.toThrow();
      expect(after).toHaveBeenCalledOnce();
      expect(report).toHaveBeenCalledWith(fault);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
