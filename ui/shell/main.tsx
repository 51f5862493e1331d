import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";

type HostBridge = { invoke(command: string, args: object): Promise<unknown> };

function hostBridge(): HostBridge | undefined {
  return (globalThis as { hostBridge?: HostBridge }).hostBridge;
}

// Placeholder until the shell lands: shows that the page reaches the host and gets an answer back.
function Placeholder() {
  const [version, setVersion] = useState<string>("…");
  useEffect(() => {
    const bridge = hostBridge();
    if (!bridge) {
      setVersion("browser build");
      return;
    }
    bridge.invoke("plugin:app|version", {}).then(
      (v) => setVersion(String(v)),
      (e) => setVersion(`error: ${String(e)}`),
    );
  }, []);
  return (
    <main className="flex h-screen items-center justify-center bg-neutral-950 text-neutral-100">
      <div className="text-center">
        <h1 className="text-3xl font-semibold">Tavrelin</h1>
        <p data-testid="host-version" className="mt-2 text-neutral-400">
          {version}
        </p>
      </div>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Placeholder />
  </StrictMode>,
);
