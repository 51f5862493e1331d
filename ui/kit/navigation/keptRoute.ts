// The route the user was on when the page reloads itself (a runtime restart starts every screen again):
// kept for the reload in the tab's session storage, read once by the next page and dropped.

import type { RouteId } from "./routes";

const keptRouteKey = "tavrelin-route-before-reload";

function sessionStore(): Storage | undefined {
  try {
    return (globalThis as { sessionStorage?: Storage }).sessionStorage ?? undefined;
  } catch {
    // Reading `sessionStorage` itself throws where storage is blocked.
    return undefined;
  }
}

export function keepRouteForReload(route: RouteId): void {
  try {
    sessionStore()?.setItem(keptRouteKey, route);
  } catch {
    // Without storage the reload opens on the start route, as it always did.
  }
}

/** The kept route, once: a later reload for another reason opens on the start route. */
export function takeKeptRoute(): RouteId | null {
  try {
    const store = sessionStore();
    const route = store?.getItem(keptRouteKey) ?? null;
    store?.removeItem(keptRouteKey);
    return route !== null && route.trim() !== "" ? route : null;
  } catch {
    return null;
  }
}
