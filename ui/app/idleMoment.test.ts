import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { atIdleMoment, idleProbeMs } from "./idleMoment";

describe("atIdleMoment without requestIdleCallback", () => {
  const saved = globalThis.requestIdleCallback;
  beforeEach(() => {
    vi.useFakeTimers();
    // jsdom may or may not have one; the engine this fallback serves has none.
    (globalThis as { requestIdleCallback?: unknown }).requestIdleCallback = undefined;
  });
  afterEach(() => {
    vi.useRealTimers();
    (globalThis as { requestIdleCallback?: unknown }).requestIdleCallback = saved;
  });

  it("waits while the page is busy and runs at the first timer that fires on time", () => {
    const then = vi.fn();
    atIdleMoment(then);
    // The page is busy: the clock moves on while the timer cannot fire, so it fires late.
    vi.setSystemTime(Date.now() + 400);
    vi.advanceTimersByTime(idleProbeMs);
    expect(then).not.toHaveBeenCalled();
    vi.advanceTimersByTime(idleProbeMs);
    expect(then).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(10 * idleProbeMs);
    expect(then).toHaveBeenCalledTimes(1);
  });

  it("never runs once cancelled, also after a busy spell", () => {
    const then = vi.fn();
    const cancel = atIdleMoment(then);
    vi.setSystemTime(Date.now() + 400);
    vi.advanceTimersByTime(idleProbeMs);
    cancel();
    vi.advanceTimersByTime(10 * idleProbeMs);
    expect(then).not.toHaveBeenCalled();
  });
});
