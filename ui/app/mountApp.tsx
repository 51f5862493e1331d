// Prepares the document and mounts the root component once, for the life of the page: the page's entry
// does it at once, a development page after it has set the mock up.

import { startTransition, StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../kit/index.css";
import { createSidecarLifecycle } from "../runtime-client/lifecycle";
import { createSidecarTransport } from "../runtime-client/transport";
import { hostInvoke } from "../runtime-client/host";
import { applyAppearance } from "../kit/appearance";
import { App } from "./App";
import { startLocale } from "../kit/i18n";
import { takeKeptRoute, type RouteId } from "../kit/navigation";
import { installInputHygiene } from "../kit/inputHygiene";
import { warmFontFaces } from "./fontWarmup";

export function mountApp(startRoute?: RouteId): void {
  const rootElement = document.getElementById("root");
  if (!rootElement) throw new Error("root element missing");

  installInputHygiene(document);
  applyAppearance();
  // While the splash is up: the main layout's first frame then finds its fonts looked up already. The
  // desktop host's engine looks a face up again for the page after a canvas did, so there the warm-up
  // would only take the main thread from the start (and from the unlock dialog it opens).
  if (!hostInvoke()) warmFontFaces();
  // The first render waits for the chosen locale's catalogue (at once for English), so no screen shows
  // in one language and then another; one that cannot be fetched leaves the page in English.
  // A page reloaded by a runtime restart opens where the user was (development pages choose their own).
  const start = startRoute ?? takeKeptRoute() ?? undefined;
  void startLocale().finally(() => {
    const root = createRoot(rootElement);
    // A transition: React renders the first screen in short slices, so no start-up task holds the page.
    startTransition(() =>
      root.render(
        <StrictMode>
          <App
            transport={createSidecarTransport()}
            lifecycle={createSidecarLifecycle()}
            {...(start ? { startRoute: start } : {})}
          />
        </StrictMode>,
      ),
    );
  });
}
