// Development-only page showing the shared kit; built into the browser build, never the desktop entry.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../index.css";
import { applyAppearance } from "../appearance";
import { KitPage } from "./KitPage";

applyAppearance();
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <KitPage />
  </StrictMode>,
);
