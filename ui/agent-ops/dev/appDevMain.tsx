// A development page that makes a wallet in the browser build's mock runtime, signs in, and then mounts
// the whole app, so the main layout (dashboard first) can be looked at and tested. Not part of the
// application. Query: `theme` ("light", "dark"), `locale`, and `screen=markets` for the markets screen
// alone (no link in the app leads to it).

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../../kit/index.css";
import { mockRecoveryPhrase } from "../../runtime-client/mock/walletFixtures";
import { createSidecarLifecycle } from "../../runtime-client/lifecycle";
import { SidecarClient } from "../../runtime-client/sidecarClient";
import { createSidecarTransport } from "../../runtime-client/transport";
import { applyAppearance } from "../../kit/appearance";
import { App } from "../../app/App";
import { isLocale, setLocale } from "../../kit/i18n";
import { MarketsScreen } from "../MarketsScreen";
import { storageKeys, writeStorage } from "../../kit/storage";

const query = new URLSearchParams(window.location.search);
const theme = query.get("theme");
if (theme === "light" || theme === "dark") writeStorage(storageKeys.theme, theme);
const locale = query.get("locale");
if (locale && isLocale(locale)) await setLocale(locale);

const transport = createSidecarTransport();
const client = new SidecarClient(transport);

async function prepare() {
  await client.importWalletDirect(mockRecoveryPhrase, "dev-page-passphrase");
  await client.adoptLegacyBackupFlag();
  await client.accountLogin();
}

const rootElement = document.getElementById("root")!;
prepare()
  .catch((error: unknown) => console.warn(`dev page set-up: ${error instanceof Error ? error.message : String(error)}`))
  .finally(() => {
    applyAppearance();
    document.documentElement.dataset.devReady = "1";
    createRoot(rootElement).render(
      <StrictMode>
        {query.get("screen") === "markets" ? (
          <main className="fixed inset-0 overflow-y-auto bg-bg text-text">
            <MarketsScreen client={client} />
          </main>
        ) : (
          <App transport={transport} lifecycle={createSidecarLifecycle()} />
        )}
      </StrictMode>,
    );
  });
