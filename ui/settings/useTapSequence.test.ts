import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useTapSequence } from "./useTapSequence";

describe("useTapSequence", () => {
  beforeEach(() => void vi.useFakeTimers());
  afterEach(() => void vi.useRealTimers());

  const tapWithGaps = (tap: () => void, gapsMs: number[]) => {
    act(() => tap());
    for (const gap of gapsMs) {
      act(() => void vi.advanceTimersByTime(gap));
      act(() => tap());
    }
  };

  it("fires after seven taps 1.4 s apart, then counts afresh", () => {
    const fired = vi.fn();
    const { result } = renderHook(() => useTapSequence(fired));
    tapWithGaps(result.current, Array(6).fill(1_400));
    expect(fired).toHaveBeenCalledTimes(1);
    // The next tap is the first of a new sequence.
    tapWithGaps(result.current, Array(5).fill(100));
    expect(fired).toHaveBeenCalledTimes(1);
    act(() => result.current());
    expect(fired).toHaveBeenCalledTimes(2);
  });

  it("starts over after a pause of 1.5 s, and calls the newest callback", () => {
    const first = vi.fn();
    const second = vi.fn();
    const { result, rerender } = renderHook(({ cb }) => useTapSequence(cb, 3), { initialProps: { cb: first } });
    const handler = result.current;
    tapWithGaps(handler, [100, 1_500]);
    expect(first).not.toHaveBeenCalled();
    rerender({ cb: second });
    expect(result.current).toBe(handler);
    tapWithGaps(result.current, [100]);
    expect(second).toHaveBeenCalledTimes(1);
    expect(first).not.toHaveBeenCalled();
  });

  it("cancels its timer on unmount", () => {
    const { result, unmount } = renderHook(() => useTapSequence(vi.fn()));
    act(() => result.current());
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
