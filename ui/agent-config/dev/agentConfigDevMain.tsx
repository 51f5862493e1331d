// A development page over the browser-build mock runtime. `?view=form` (the default) shows the agent
// configuration form and the go-live checklist until the agent workspace hosts them; `?view=app&visible=N`
// makes a wallet and hides all but the first N agents through ordinary runtime calls and then mounts the whole App, so the
// new-agent screens can be reached under the agent cap; `?view=topics` shows the Topics screen alone. Not part of the application.

import { StrictMode, useCallback, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import "../../kit/index.css";
import { createSidecarLifecycle } from "../../runtime-client/lifecycle";
import { SidecarClient } from "../../runtime-client/sidecarClient";
import { createSidecarTransport } from "../../runtime-client/transport";
import type { AgentConfig } from "../../runtime-client/types";
import { applyAppearance } from "../../kit/appearance";
import { App } from "../../app/App";
import { readThemePref, resolveTheme } from "../../kit/theme";
import { AgentConfigForm } from "../AgentConfigForm";
import { GoLiveDialog } from "../GoLiveDialog";
import { TopicsScreen } from "../TopicsScreen";
import { readGoLiveReadiness, type GoLiveReadiness } from "../goLive";

const transport = createSidecarTransport();
const client = new SidecarClient(transport);
const query = new URLSearchParams(window.location.search);
// Any phrase will do: the mock runtime stores whatever it is given.
const mockPhrase = "abandon ability able about above absent absorb abstract absurd abuse access accident";

function FormPage() {
  const [agents, setAgents] = useState<AgentConfig[] | null>(null);
  const [agentId, setAgentId] = useState(query.get("agent") ?? "agent-paper");
  const [section, setSection] = useState<"config" | "skills">(query.get("section") === "skills" ? "skills" : "config");
  const [readiness, setReadiness] = useState<GoLiveReadiness | null>(null);
  const [route, setRoute] = useState("");

  useEffect(() => {
    void client.getAgents().then(setAgents);
  }, []);
  const agent = agents?.find((a) => a.agentId === agentId);
  const openGoLive = useCallback(async () => {
    if (agent) setReadiness(await readGoLiveReadiness(client, agent.agentId, agent.walletIndex, "polymarket"));
  }, [agent]);
  // Once the agent is known.
  useEffect(() => {
    if (agent && query.get("golive") === "1") void openGoLive();
  }, [agent, openGoLive]);

  return (
    <main className="min-h-screen bg-bg p-6 text-text">
      <div className="mx-auto flex max-w-3xl flex-col gap-4">
        <div className="flex flex-wrap items-center gap-2 text-[12px]">
          <select aria-label="agent" value={agentId} onChange={(e) => setAgentId(e.target.value)}>
            {(agents ?? []).map((a) => (
              <option key={a.agentId} value={a.agentId}>
                {a.agentId}
              </option>
            ))}
          </select>
          <button type="button" onClick={() => setSection("config")}>config</button>
          <button type="button" onClick={() => setSection("skills")}>skills</button>
          <button type="button" onClick={() => void openGoLive()}>go-live checklist</button>
          <span data-testid="route" className="font-mono text-muted">{route}</span>
        </div>
        {agent ? <AgentConfigForm key={`${agent.agentId}:${section}`} agent={agent} client={client} openTab={setRoute} section={section} /> : null}
        {agent && readiness ? (
          <GoLiveDialog
            draft={agent}
            {...readiness}
            open
            busy={false}
            error={null}
            onConfirm={() => setReadiness(null)}
            onCancel={() => setReadiness(null)}
          />
        ) : null}
      </div>
    </main>
  );
}

async function seedVisibleAgents(visible: number): Promise<void> {
  const wallet = await client.walletStatus();
  if (!wallet.hasWallet) await client.importWalletDirect(mockPhrase, "dev-page-passphrase");
  const agents = await client.getAgents();
  for (const agent of agents.filter((a) => a.hidden !== true).slice(visible)) await client.setAgentHidden(agent.agentId, true);
}

async function start() {
  applyAppearance();
  document.documentElement.setAttribute("data-theme", resolveTheme(readThemePref(), window.matchMedia("(prefers-color-scheme: dark)").matches));
  const root = createRoot(document.getElementById("root")!);
  if (query.get("view") === "app") {
    await seedVisibleAgents(Number(query.get("visible") ?? "1"));
    root.render(
      <StrictMode>
        <App transport={transport} lifecycle={createSidecarLifecycle()} />
      </StrictMode>,
    );
    return;
  }
  if (query.get("view") === "topics") {
    await seedVisibleAgents(Number(query.get("visible") ?? "0"));
    root.render(
      <StrictMode>
        <TopicsPage />
      </StrictMode>,
    );
    return;
  }
  root.render(
    <StrictMode>
      <FormPage />
    </StrictMode>,
  );
}

/** The Topics screen alone, until the dashboard's start card leads to it; the route it asks for is shown. */
function TopicsPage() {
  const [route, setRoute] = useState("topics");
  return (
    <main className="min-h-screen bg-bg text-text">
      <p data-testid="route" className="m-0 px-6 pt-3 font-mono text-[11px] text-muted">
        {route}
      </p>
      {route === "topics" ? <TopicsScreen client={client} navigate={setRoute} /> : null}
    </main>
  );
}

void start();
