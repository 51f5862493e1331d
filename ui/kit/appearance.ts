// The UI scale and font choice. With the host present the scale is the web view's own zoom, so pictures
// and pixel sizes grow with the text; in a browser build it is the root element's CSS zoom.

import { useSyncExternalStore } from "react";
import type { CatalogKey } from "../locales/catalogKey";
import { hostInvoke } from "../runtime-client/host";
import { createListenerSet } from "./";
import { readStorage, storageKeys, writeStorage } from "./storage";
import "./appearance.css";

export type UiScale = "default" | "large" | "larger";
export type FontChoice = "system" | "brand";
export type Appearance = { readonly scale: UiScale; readonly font: FontChoice };

export const defaultUiScale: UiScale = "default";

export const uiScaleFactors: Readonly<Record<UiScale, number>> = {
  default: 1.08,
  large: 1.22,
  larger: 1.38,
};

export const uiScaleOptions: readonly { id: UiScale; labelKey: CatalogKey }[] = [
  { id: "default", labelKey: "settings.appearance.scaleDefault" },
  { id: "large", labelKey: "settings.appearance.scaleLarge" },
  { id: "larger", labelKey: "settings.appearance.scaleLarger" },
];

/** The label of the main window's web view, whose zoom the scale sets. */
const mainWebviewLabel = "main";

function isUiScale(value: unknown): value is UiScale {
  return value === "default" || value === "large" || value === "larger";
}

function readAppearance(): Appearance {
  const scale = readStorage(storageKeys.uiScale);
  return {
    scale: isUiScale(scale) ? scale : defaultUiScale,
    font: readStorage(storageKeys.font) === "system" ? "system" : "brand",
  };
}

let appearance: Appearance = readAppearance();
const listeners = createListenerSet("eachSubscription");

export function currentAppearance(): Appearance {
  return appearance;
}

/** Applies the current scale and font to the page; a failing host zoom is ignored. */
export function applyAppearance(): void {
  const factor = uiScaleFactors[appearance.scale];
  const root = document.documentElement;
  const invoke = hostInvoke();
  if (invoke) {
    root.style.removeProperty("zoom");
    root.style.removeProperty("--ui-zoom");
    Promise.resolve()
      .then(() => invoke("plugin:webview|set_webview_zoom", { label: mainWebviewLabel, value: factor }))
      .catch(() => {
        // The zoom stays as it was; nothing to tell the user.
      });
  } else {
    root.style.setProperty("zoom", String(factor));
    // Read by appearance.css to keep floating layers on their anchors.
    root.style.setProperty("--ui-zoom", String(factor));
  }
  if (appearance.font === "system") root.setAttribute("data-font", "system");
  else root.removeAttribute("data-font");
}

function update(next: Appearance): void {
  appearance = next;
  applyAppearance();
  listeners.notify();
}

export function setUiScale(scale: UiScale): void {
  writeStorage(storageKeys.uiScale, scale);
  update({ scale, font: appearance.font });
}

export function setFontChoice(font: FontChoice): void {
  writeStorage(storageKeys.font, font);
  update({ scale: appearance.scale, font });
}

export function subscribeAppearance(listener: () => void): () => void {
  return listeners.add(listener);
}

/** The appearance record; the caller renders again after every change. */
export function useAppearance(): Appearance {
  return useSyncExternalStore(subscribeAppearance, currentAppearance, currentAppearance);
}

/** Reads the stored values again, as at a page load (tests use it to start fresh). */
export function reloadAppearanceForTests(): void {
  appearance = readAppearance();
}
