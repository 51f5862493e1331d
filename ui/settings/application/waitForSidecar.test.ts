import { waitForSidecar } from "./waitForSidecar";

afterEach(() => vi.useRealTimers());

describe("waitForSidecar", () => {
  it.each([
    ["answers at 600 ms", 600, 600],
    ["never answers", Infinity, 3000],
  ])("%s", async (_, answersAt, endsAt) => {
    vi.useFakeTimers();
    const start = Date.now();
    const call = vi.fn(() => (Date.now() - start >= answersAt ? Promise.resolve() : Promise.reject(new Error("down"))));
    let done = false;
    void waitForSidecar(call).then(() => (done = true));
    await vi.advanceTimersByTimeAsync(endsAt - 1);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
    const calls = call.mock.calls.length;
    await vi.advanceTimersByTimeAsync(1000);
    expect(call.mock.calls.length).toBe(calls);
  });
});
