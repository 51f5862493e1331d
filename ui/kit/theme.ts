// The theme preference ("light", "dark" or "system") and the palette it resolves to. The root component
// is the only caller of `useTheme`; it hands `resolved` and a toggle to the top bar.

import { useCallback, useEffect, useState } from "react";
import { readStorage, storageKeys, writeStorage } from "./storage";

export type ThemePref = "light" | "dark" | "system";
export type ResolvedTheme = "light" | "dark";

const darkQuery = "(prefers-color-scheme: dark)";

/** The stored preference; anything but the three exact values, or a failing read, gives "light". */
export function readThemePref(): ThemePref {
  const stored = readStorage(storageKeys.theme);
  return stored === "light" || stored === "dark" || stored === "system" ? stored : "light";
}

export function resolveTheme(pref: ThemePref, systemDark: boolean): ResolvedTheme {
  if (pref === "system") return systemDark ? "dark" : "light";
  return pref;
}

/** The preference the theme toggle stores: the opposite of what is shown now. */
export function toggledThemePref(resolved: ResolvedTheme): ThemePref {
  return resolved === "light" ? "dark" : "light";
}

function mediaQuery(query: string): MediaQueryList | undefined {
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return undefined;
  try {
    return window.matchMedia(query);
  } catch {
    return undefined;
  }
}

/** Follows a media query for as long as the caller is mounted; false where queries are unavailable. */
export function useMediaQuery(query: string): boolean {
  const [matches, setMatches] = useState(() => mediaQuery(query)?.matches ?? false);
  useEffect(() => {
    const list = mediaQuery(query);
    if (!list) return;
    const onChange = () => setMatches(list.matches);
    onChange();
    list.addEventListener("change", onChange);
    return () => list.removeEventListener("change", onChange);
  }, [query]);
  return matches;
}

export type ThemeState = {
  pref: ThemePref;
  setPref: (pref: ThemePref) => void;
  resolved: ResolvedTheme;
};

export function useTheme(): ThemeState {
  const [pref, setPrefState] = useState<ThemePref>(readThemePref);
  const systemDark = useMediaQuery(darkQuery);
  const resolved = resolveTheme(pref, systemDark);

  useEffect(() => {
    document.documentElement.setAttribute("data-theme", resolved);
  }, [resolved]);

  const setPref = useCallback((next: ThemePref) => {
    setPrefState(next);
    writeStorage(storageKeys.theme, next);
  }, []);

  return { pref, setPref, resolved };
}
