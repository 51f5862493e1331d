// Skill-install deep links: the host's event for links that arrive while the page runs, and one ask
// for the link the application was started with. Only a non-empty text is handed on.

import { hostInvoke, hostListen } from "../../runtime-client/host";

export function watchSkillInstallLinks(onRef: (ref: string) => void): () => void {
  let alive = true;
  const handOn = (value: unknown) => {
    if (alive && typeof value === "string" && value !== "") onRef(value);
  };
  const askPending = () => {
    const invoke = hostInvoke();
    if (!alive || !invoke) return;
    invoke("deep_link_pending_install_ref", {}).then(handOn, () => undefined);
  };
  const listen = hostListen();
  let detach: (() => void) | undefined;
  if (listen) {
    // Asked only once the listener is in place, so a link arriving in between is not lost.
    listen<{ ref?: unknown }>("deep-link:skills-install", (e) => handOn(e.payload?.ref)).then(
      (d) => {
        if (!alive) d();
        else detach = d;
        askPending();
      },
      () => askPending(),
    );
  } else {
    askPending();
  }
  return () => {
    alive = false;
    detach?.();
    detach = undefined;
  };
}
