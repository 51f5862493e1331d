import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { sameAnswer } from "./sameAnswer";
import { pollingCache, usePolling } from "./usePolling";

let hidden = false;
function setHidden(value: boolean) {
  hidden = value;
  document.dispatchEvent(new Event("visibilitychange"));
}

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

// Lets resolved fetch promises reach the hook's state.
async function settle() {
  await act(async () => {
    await Promise.resolve();
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  hidden = false;
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
  pollingCache.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("usePolling loop", () => {
  it("fetches at mount and every interval, stops while hidden and catches up on showing", async () => {
    let n = 0;
    const fetcher = vi.fn(async () => ++n);
    const { result } = renderHook(() => usePolling(fetcher, 1000));
    await settle();
    expect(result.current.data).toBe(1);

    await act(async () => vi.advanceTimersByTime(2000));
    expect(fetcher).toHaveBeenCalledTimes(3);

    act(() => setHidden(true));
    await act(async () => vi.advanceTimersByTime(5000));
    expect(fetcher).toHaveBeenCalledTimes(3);

    await act(async () => vi.advanceTimersByTime(300));
    act(() => setHidden(false));
    expect(fetcher).toHaveBeenCalledTimes(4);
    // The interval is counted again from the moment the page showed.
    await act(async () => vi.advanceTimersByTime(999));
    expect(fetcher).toHaveBeenCalledTimes(4);
    await act(async () => vi.advanceTimersByTime(1));
    expect(fetcher).toHaveBeenCalledTimes(5);
  });

  it("fetches once when mounted on a hidden page, then waits for it to show", async () => {
    hidden = true;
    const fetcher = vi.fn(async () => "x");
    renderHook(() => usePolling(fetcher, 1000));
    await act(async () => vi.advanceTimersByTime(10_000));
    expect(fetcher).toHaveBeenCalledTimes(1);
    act(() => setHidden(false));
    expect(fetcher).toHaveBeenCalledTimes(2);
    await settle();
  });

  it("drops a slow answer once a later fetch has started, even before that one answers", async () => {
    const first = deferred<string>();
    const second = deferred<string>();
    const answers = [first, second];
    const { result } = renderHook(() => usePolling(() => answers.shift()!.promise, 1000));
    await act(async () => vi.advanceTimersByTime(1000));
    first.resolve("old");
    await settle();
    expect(result.current.data).toBeNull();
    second.resolve("new");
    await settle();
    expect(result.current.data).toBe("new");
  });

  it("ignores answers after unmount or a dependency change, and does not cache them", async () => {
    const pending = deferred<string>();
    const { result, rerender, unmount } = renderHook(
      ({ dep }) => usePolling(() => (dep === 1 ? pending.promise : Promise.resolve(`dep${dep}`)), 1000, [dep], { cacheKey: "k" }),
      { initialProps: { dep: 1 } },
    );
    rerender({ dep: 2 });
    pending.resolve("stale");
    await settle();
    expect(result.current.data).toBe("dep2");
    expect(pollingCache.get("k")).toBe("dep2");

    const late = deferred<string>();
    const other = renderHook(() => usePolling(() => late.promise, 1000, [], { cacheKey: "late" }));
    other.unmount();
    late.resolve("after unmount");
    await settle();
    expect(pollingCache.has("late")).toBe(false);
    unmount();
  });

  it("keeps the last answer through a failure and clears the error on the next success", async () => {
    const outcomes: (() => Promise<string>)[] = [
      async () => "good",
      async () => {
        throw new Error("runtime down");
      },
      async () => {
        throw "plain text failure";
      },
      async () => "again",
    ];
    const { result } = renderHook(() => usePolling(() => outcomes.shift()!(), 1000));
    await settle();
    await act(async () => vi.advanceTimersByTime(1000));
    expect(result.current).toMatchObject({ data: "good", error: "runtime down" });
    await act(async () => vi.advanceTimersByTime(1000));
    expect(result.current).toMatchObject({ data: "good", error: "plain text failure" });
    await act(async () => vi.advanceTimersByTime(1000));
    expect(result.current).toMatchObject({ data: "again", error: null });
  });

  it("refresh clears the error at once, resolves when handled and never rejects", async () => {
    const pending = deferred<string>();
    let calls = 0;
    const { result } = renderHook(() =>
      usePolling(() => (++calls === 1 ? Promise.reject(new Error("nope")) : pending.promise), 60_000),
    );
    await settle();
    expect(result.current.error).toBe("nope");
    let done = false;
    let refreshed!: Promise<void>;
    act(() => {
      refreshed = result.current.refresh().then(() => {
        done = true;
      });
    });
    expect(result.current.error).toBeNull();
    expect(done).toBe(false);
    pending.reject(new Error("still down"));
    await act(async () => refreshed);
    expect(result.current.error).toBe("still down");
  });
});

describe("usePolling at rest", () => {
  it("renders nothing for an answer equal to the one shown, and renders a changed one", async () => {
    const answers = [
      { rows: [{ id: "a", n: 1 }], total: 1 },
      { rows: [{ id: "a", n: 1 }], total: 1 },
      { rows: [{ id: "a", n: 2 }], total: 1 },
    ];
    let n = 0;
    let renders = 0;
    const { result } = renderHook(() => {
      renders++;
      return usePolling(async () => structuredClone(answers[Math.min(n++, answers.length - 1)]), 1000);
    });
    await settle();
    const first = result.current.data;
    const rendersAfterFirst = renders;
    await act(async () => vi.advanceTimersByTime(1000));
    expect(result.current.data).toBe(first);
    expect(renders).toBe(rendersAfterFirst);
    await act(async () => vi.advanceTimersByTime(1000));
    expect(result.current.data).toEqual(answers[2]);
    expect(renders).toBeGreaterThan(rendersAfterFirst);
  });

  it("compares answers as JSON values", () => {
    const cases: [unknown, unknown, boolean][] = [
      [{ a: 1, b: [1, { c: null }] }, { b: [1, { c: null }], a: 1 }, true],
      [{ a: 1 }, { a: 1, b: undefined }, false],
      [[1, 2], [1, 2, 3], false],
      [[1], { 0: 1 }, false],
      [null, {}, false],
      ["x", "x", true],
      [{ a: { b: 1 } }, { a: { b: 2 } }, false],
    ];
    for (const [a, b, same] of cases) expect(sameAnswer(a, b)).toBe(same);
  });
});

describe("usePolling cache", () => {
  it("shares the last answer between views and shows it before the first fetch completes", async () => {
    const a = renderHook(() => usePolling(async () => "from a", 1000, [], { cacheKey: "overview:a1" }));
    await settle();
    a.unmount();
    const never = new Promise<string>(() => {});
    const b = renderHook(() => usePolling(() => never, 1000, [], { cacheKey: "overview:a1" }));
    expect(b.result.current.data).toBe("from a");
  });

  it("switches at once to the new key's answer, or nothing, when the key changes", async () => {
    pollingCache.set("positions:a2", "cached a2");
    const never = () => new Promise<string>(() => {});
    const { result, rerender } = renderHook(({ key }) => usePolling(never, 1000, [], { cacheKey: key }), {
      initialProps: { key: "positions:a1" },
    });
    expect(result.current.data).toBeNull();
    const seen: (string | null)[] = [];
    rerender({ key: "positions:a2" });
    seen.push(result.current.data);
    rerender({ key: "positions:a3" });
    seen.push(result.current.data);
    expect(seen).toEqual(["cached a2", null]);
  });
});
