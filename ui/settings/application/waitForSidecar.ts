// Waits, briefly, for a restarted runtime to answer again; never fails, since the caller goes on anyway.

export const sidecarWaitLimitMs = 3_000;
export const sidecarRetryMs = 200;

export function waitForSidecar(call: () => Promise<unknown>): Promise<void> {
  return new Promise<void>((resolve) => {
    let over = false;
    const finish = () => {
      if (over) return;
      over = true;
      clearTimeout(limit);
      resolve();
    };
    const limit = setTimeout(finish, sidecarWaitLimitMs);
    const attempt = () => {
      if (over) return;
      call().then(finish, () => {
        if (!over) setTimeout(attempt, sidecarRetryMs);
      });
    };
    attempt();
  });
}
