// A development page: the wallet screen over the browser build's mock, with a lock button and the unlock
// dialog, for end-to-end runs and looking at the screen. `?seed=fresh|wallet|busy` picks the mock's
// state, `?theme=dark` and `?locale=zh-TW` the look, `?tokenless=N` a wallet N whose send quote offers
// only the gas coin. Not part of the application.

import { StrictMode, useState } from "react";
import { createRoot } from "react-dom/client";
import "../../kit/index.css";
import { pageMockRuntime } from "../../runtime-client/mock";
import { applySeed, isSeedName } from "../../runtime-client/mock/seeds";
import { SidecarClient } from "../../runtime-client/sidecarClient";
import { createSidecarTransport, type SidecarTransport } from "../../runtime-client/transport";
import { applyAppearance } from "../../kit/appearance";
import { isLocale, LanguageMenu, setLocale } from "../../kit/i18n";
import { UnlockDialog } from "../UnlockDialog";
import { WalletScreen } from "../WalletScreen";

const query = new URLSearchParams(window.location.search);
const client = new SidecarClient(withTokenlessWallet(createSidecarTransport(), query.get("tokenless")));
const locale = query.get("locale");
if (locale && isLocale(locale)) await setLocale(locale);
document.documentElement.dataset.theme = query.get("theme") === "dark" ? "dark" : "light";
applyAppearance();
const seed = query.get("seed");
if (isSeedName(seed)) await applySeed(pageMockRuntime(), seed);

/** The mock quotes the token for every wallet; a real wallet may hold none of it. */
function withTokenlessWallet(transport: SidecarTransport, wallet: string | null): SidecarTransport {
  if (wallet === null) return transport;
  return async (method, params) => {
    const answer = await transport(method, params);
    const asked = (params as { wallet?: unknown } | null | undefined)?.wallet;
    if (method !== "wallet.transferQuote" || String(asked ?? 0) !== wallet) return answer;
    const { token: _dropped, ...rest } = answer as { token?: unknown };
    return rest;
  };
}

function WalletDevPage() {
  const [mount, setMount] = useState(0);
  const [unlockOpen, setUnlockOpen] = useState(false);
  const [route, setRoute] = useState("settings:wallet");
  return (
    <main className="min-h-screen bg-bg px-6 py-3">
      <div className="mb-3 flex items-center justify-between gap-2">
        <p data-testid="route" className="m-0 font-mono text-[11px] text-muted">
          {route}
        </p>
        <span className="flex items-center gap-2">
          <button
            type="button"
            data-testid="dev-lock"
            onClick={() => void client.lockWallet().then(() => setMount((n) => n + 1))}
          >
            lock (dev)
          </button>
          <button type="button" data-testid="dev-unlock-dialog" onClick={() => setUnlockOpen(true)}>
            unlock dialog (dev)
          </button>
          <LanguageMenu variant="toolbar" />
        </span>
      </div>
      <WalletScreen
        key={mount}
        client={client}
        navigate={setRoute}
        onWalletDeleted={() => setRoute("onboarding")}
        onWalletImported={(resume) => setRoute(resume ? "agents" : "agent-new")}
      />
      <UnlockDialog
        open={unlockOpen}
        client={client}
        onUnlocked={() => {
          setUnlockOpen(false);
          setMount((n) => n + 1);
        }}
        onDismiss={() => setUnlockOpen(false)}
      />
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <WalletDevPage />
  </StrictMode>,
);
