// A development page that mounts the chat screens over the browser-build mock runtime, for end-to-end
// runs and for looking at the screens outside the shell. Not part of the application.
// Query: `route` (default "chats"), `theme` ("light" or "dark"), `locale`, `credit` ("none" hides the chip).

import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import "../../kit/index.css";
import { subscribeSidecarEvents } from "../../runtime-client/events";
import { SidecarClient } from "../../runtime-client/sidecarClient";
import { createSidecarTransport } from "../../runtime-client/transport";
import type { AgentConfig } from "../../runtime-client/types";
import { isLocale, setLocale } from "../../kit/i18n";
import { applyChatEvent } from "../applyChatEvent";
import { ChatListScreen } from "../ChatListScreen";
import { ChatThreadScreen } from "../ChatThreadScreen";

const client = new SidecarClient(createSidecarTransport());
subscribeSidecarEvents(applyChatEvent);

const query = new URLSearchParams(window.location.search);
document.documentElement.setAttribute("data-theme", query.get("theme") === "dark" ? "dark" : "light");
const locale = query.get("locale");
if (locale && isLocale(locale)) await setLocale(locale);
const credit = query.get("credit") === "none" ? null : { spentUusd: 2_350_000, balanceUusd: 12_400_000 };

function ChatDevPage() {
  const [route, setRoute] = useState(query.get("route") ?? "chats");
  const [agents, setAgents] = useState<AgentConfig[]>([]);
  const [pendingTarget, setPendingTarget] = useState<string | undefined>(undefined);

  useEffect(() => {
    client.getAgents().then((list) => setAgents(Array.isArray(list) ? list : []), () => undefined);
  }, []);

  return (
    <main className="fixed inset-0 flex flex-col bg-bg">
      <p data-testid="route" className="px-6 pt-3 font-mono text-[11px] text-muted">
        {route}
      </p>
      {route === "chats" ? (
        // The route area's own padding, which the list leaves to its host.
        <div className="min-h-0 flex-1 overflow-y-auto px-4 pb-16 pt-4 sm:px-6 sm:pt-6 lg:px-8 lg:pt-8">
          <ChatListScreen client={client} navigate={setRoute} />
        </div>
      ) : (
        <div className="flex min-h-0 flex-1 flex-col p-3">
          <ChatThreadScreen
            key={route}
            client={client}
            route={route}
            navigate={setRoute}
            agents={agents}
            pendingChatTarget={pendingTarget}
            onChatTargetConsumed={() => setPendingTarget(undefined)}
            onStartNewChat={(target) => {
              setPendingTarget(target);
              setRoute("chat-new");
            }}
            credit={credit}
          />
        </div>
      )}
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ChatDevPage />
  </StrictMode>,
);
