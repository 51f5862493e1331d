// Runs a callback at an idle moment of the page. Where the engine has no requestIdleCallback (WebKitGTK),
// a moment counts as idle when a short timer fires on time: one that fires late found the page busy (the
// first screen's renders, its answers, the user typing), and the wait starts again.

export const idleProbeMs = 50;
// Later than this and the timer waited behind other work.
const lateMs = 15;

/** Calls `then` once at an idle moment; answers the function that cancels it. */
export function atIdleMoment(then: () => void): () => void {
  const idle = globalThis.requestIdleCallback;
  if (idle) {
    const handle = idle(() => then());
    return () => globalThis.cancelIdleCallback(handle);
  }
  let timer: ReturnType<typeof setTimeout>;
  const probe = () => {
    const due = Date.now() + idleProbeMs;
    timer = setTimeout(() => (Date.now() - due > lateMs ? probe() : then()), idleProbeMs);
  };
  probe();
  return () => clearTimeout(timer);
}
