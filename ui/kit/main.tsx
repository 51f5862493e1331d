// Development-only page showing the shared kit; built into the browser build, never the desktop entry.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
import { applyAppearance } from "./appearance";
import { startLocale } from "./i18n";
import { KitPage } from "./KitPage";

applyAppearance();
// The stored locale's catalogue is fetched on demand; render once it is there, as the app does.
void startLocale().finally(() => {
  createRoot(document.getElementById("root")!).render(
    <StrictMode>
      <KitPage />
    </StrictMode>,
  );
});
