// A development page that mounts the chat list over the browser-build mock runtime, for end-to-end
// runs before the shell's route switch exists. Not part of the application.

import { StrictMode, useState } from "react";
import { createRoot } from "react-dom/client";
import "../../shell/index.css";
import { subscribeSidecarEvents } from "../../runtime-client/events";
import { SidecarClient } from "../../runtime-client/sidecarClient";
import { createSidecarTransport } from "../../runtime-client/transport";
import { applyChatEvent } from "../applyChatEvent";
import { ChatListScreen } from "../ChatListScreen";

const client = new SidecarClient(createSidecarTransport());
subscribeSidecarEvents(applyChatEvent);

function ChatDevPage() {
  const [route, setRoute] = useState("chats");
  return (
    // The route area's own padding, which the list leaves to its host.
    <main className="min-h-screen bg-bg px-4 pb-16 pt-4 sm:px-6 sm:pt-6 lg:px-8 lg:pt-8">
      <p data-testid="route" className="pb-3 font-mono text-[11px] text-muted">
        {route}
      </p>
      <ChatListScreen client={client} navigate={setRoute} />
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ChatDevPage />
  </StrictMode>,
);
