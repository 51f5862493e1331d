import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  applyAppearance,
  currentAppearance,
  reloadAppearanceForTests,
  setFontChoice,
  setUiScale,
  uiScaleFactors,
  useAppearance,
} from "./appearance";
import { readStorage, readStorageJson, removeStorage, storageKeys, writeStorage } from "./storage";
import { readThemePref, toggledThemePref, useTheme } from "./theme";

type Listener = () => void;
function fakeColorScheme(initiallyDark: boolean) {
  const listeners = new Set<Listener>();
  const list = {
    matches: initiallyDark,
    addEventListener: (_: string, l: Listener) => listeners.add(l),
    removeEventListener: (_: string, l: Listener) => listeners.delete(l),
  };
  window.matchMedia = vi.fn(() => list as unknown as MediaQueryList);
  return {
    set(dark: boolean) {
      list.matches = dark;
      listeners.forEach((l) => l());
    },
  };
}

function blockStorage() {
  for (const method of ["getItem", "setItem", "removeItem"] as const) {
    vi.spyOn(Storage.prototype, method).mockImplementation(() => {
      throw new DOMException("blocked", "SecurityError");
    });
  }
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
  document.documentElement.removeAttribute("data-font");
  document.documentElement.style.removeProperty("zoom");
  delete (globalThis as { hostBridge?: unknown }).hostBridge;
});
afterEach(() => {
  vi.restoreAllMocks();
  // @ts-expect-error jsdom has no matchMedia of its own
  delete window.matchMedia;
});

describe("theme", () => {
  it.each([
    [null, "light"],
    ["light", "light"],
    ["dark", "dark"],
    ["system", "system"],
    ["Dark", "light"],
    ["blue", "light"],
  ])("a stored %s reads as %s", (stored, expected) => {
    if (stored !== null) localStorage.setItem("tavrelin-theme", stored);
    expect(readThemePref()).toBe(expected);
  });

  it("follows the system scheme live under a stored system preference", () => {
    const scheme = fakeColorScheme(true);
    localStorage.setItem("tavrelin-theme", "system");
    const { result } = renderHook(() => useTheme());
    expect(result.current.resolved).toBe("dark");
    expect(document.documentElement.dataset.theme).toBe("dark");
    act(() => scheme.set(false));
    expect(result.current.resolved).toBe("light");
    expect(document.documentElement.dataset.theme).toBe("light");
  });

  it("toggles a system preference that resolves to dark by storing light", () => {
    fakeColorScheme(true);
    localStorage.setItem("tavrelin-theme", "system");
    const { result } = renderHook(() => useTheme());
    act(() => result.current.setPref(toggledThemePref(result.current.resolved)));
    expect(result.current).toMatchObject({ pref: "light", resolved: "light" });
    expect(localStorage.getItem("tavrelin-theme")).toBe("light");
  });

  it("works without media queries or storage", () => {
    blockStorage();
    const { result } = renderHook(() => useTheme());
    expect(result.current.resolved).toBe("light");
    act(() => result.current.setPref("dark"));
    expect(document.documentElement.dataset.theme).toBe("dark");
  });
});

describe("appearance", () => {
  it("reads a stored huge scale and System font as the defaults without correcting them", () => {
    localStorage.setItem("tavrelin-ui-scale", "huge");
    localStorage.setItem("tavrelin-font", "System");
    reloadAppearanceForTests();
    expect(currentAppearance()).toEqual({ scale: "default", font: "brand" });
    applyAppearance();
    expect(document.documentElement.style.getPropertyValue("zoom")).toBe("1.08");
    expect(localStorage.getItem("tavrelin-ui-scale")).toBe("huge");
  });

  it("zooms the root in a browser build and marks the system font", () => {
    const { result } = renderHook(() => useAppearance());
    act(() => setUiScale("larger"));
    act(() => setFontChoice("system"));
    expect(result.current).toEqual({ scale: "larger", font: "system" });
    expect(document.documentElement.style.getPropertyValue("zoom")).toBe(String(uiScaleFactors.larger));
    expect(document.documentElement.dataset.font).toBe("system");
    expect(localStorage.getItem("tavrelin-ui-scale")).toBe("larger");
    act(() => setFontChoice("brand"));
    expect(document.documentElement.hasAttribute("data-font")).toBe(false);
  });

  it("sets the web view's zoom through the host and leaves no CSS zoom", async () => {
    const invoke = vi.fn(async () => null);
    (globalThis as { hostBridge?: unknown }).hostBridge = { invoke };
    document.documentElement.style.setProperty("zoom", "1.5");
    setUiScale("large");
    await Promise.resolve();
    expect(invoke).toHaveBeenCalledWith("plugin:webview|set_webview_zoom", { label: "main", value: 1.22 });
    expect(document.documentElement.style.getPropertyValue("zoom")).toBe("");
  });

  it("ignores a failing host zoom", async () => {
    const invoke = vi.fn(async () => {
      throw "zoom refused";
    });
    (globalThis as { hostBridge?: unknown }).hostBridge = { invoke };
    expect(() => setUiScale("default")).not.toThrow();
    await new Promise((r) => setTimeout(r, 0));
    expect(currentAppearance().scale).toBe("default");
  });

  it("applies every change for the page life when storage is unavailable", () => {
    blockStorage();
    reloadAppearanceForTests();
    expect(currentAppearance()).toEqual({ scale: "default", font: "brand" });
    setUiScale("large");
    expect(currentAppearance().scale).toBe("large");
    expect(document.documentElement.style.getPropertyValue("zoom")).toBe("1.22");
  });
});

describe("guarded storage", () => {
  it("fails safe on every key when storage throws", () => {
    blockStorage();
    for (const key of Object.values(storageKeys)) {
      expect(readStorage(key)).toBeNull();
      expect(() => writeStorage(key, "1")).not.toThrow();
      expect(() => removeStorage(key)).not.toThrow();
    }
  });

  it("fails safe when reaching localStorage itself throws", () => {
    const descriptor = Object.getOwnPropertyDescriptor(window, "localStorage")!;
    Object.defineProperty(window, "localStorage", {
      configurable: true,
      get: () => {
        throw new DOMException("denied", "SecurityError");
      },
    });
    try {
      expect(readStorage(storageKeys.locale)).toBeNull();
      expect(() => writeStorage(storageKeys.locale, "vi")).not.toThrow();
    } finally {
      Object.defineProperty(window, "localStorage", descriptor);
    }
  });

  it("reads unreadable JSON as nothing", () => {
    writeStorage(storageKeys.creditDockOffset, "{not json");
    expect(readStorageJson(storageKeys.creditDockOffset)).toBeNull();
    writeStorage(storageKeys.creditDockOffset, '{"dx":3,"dy":-2}');
    expect(readStorageJson(storageKeys.creditDockOffset)).toEqual({ dx: 3, dy: -2 });
  });
});
