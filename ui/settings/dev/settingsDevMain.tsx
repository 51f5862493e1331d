// A development page that mounts the settings screen over the browser-build mock runtime, for end-to-end
// runs and looking at the panels. `#settings:<panel>` picks the panel; `?theme=dark` and `?locale=zh-TW`
// pick the look. The account and wallet panels come in as the app hands them. Not part of the application.

import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import "../../kit/index.css";
import { SidecarClient } from "../../runtime-client/sidecarClient";
import { createSidecarTransport } from "../../runtime-client/transport";
import { applyAppearance } from "../../kit/appearance";
import { isLocale, LanguageMenu, setLocale } from "../../kit/i18n";
import { SettingsRoute } from "../../app/SettingsRoute";

const client = new SidecarClient(createSidecarTransport());
const query = new URLSearchParams(window.location.search);
const locale = query.get("locale");
if (locale && isLocale(locale)) await setLocale(locale);
document.documentElement.dataset.theme = query.get("theme") === "dark" ? "dark" : "light";
applyAppearance();

const routeOfHash = () => (window.location.hash.slice(1) || "settings:account");

function SettingsDevPage() {
  const [route, setRoute] = useState(routeOfHash);
  const [installRef, setInstallRef] = useState<string | undefined>(query.get("installRef") ?? undefined);
  useEffect(() => {
    const onHash = () => setRoute(routeOfHash());
    window.addEventListener("hashchange", onHash);
    return () => window.removeEventListener("hashchange", onHash);
  }, []);
  const navigate = (next: string) => {
    window.location.hash = next;
  };
  const panel = route === "settings" ? "account" : route.startsWith("settings:") ? route.slice("settings:".length) : "";
  return (
    <main className="min-h-screen bg-bg">
      <div className="flex items-center justify-between px-6 pt-3">
        <p data-testid="route" className="m-0 font-mono text-[11px] text-muted">
          {route}
        </p>
        <LanguageMenu variant="toolbar" />
      </div>
      {panel !== "" ? (
        <SettingsRoute
          key={route}
          client={client}
          panel={panel}
          navigate={navigate}
          application={{ keepAwake: false, setKeepAwake: () => undefined, keepAwakeError: null, agentActive: false }}
          pendingInstallRef={installRef}
          onInstallRefConsumed={() => setInstallRef(undefined)}
        />
      ) : null}
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <SettingsDevPage />
  </StrictMode>,
);
