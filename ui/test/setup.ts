import "@testing-library/jest-dom/vitest";

// jsdom has no layout and no ResizeObserver; positioned primitives (tooltips, popovers) need one to mount.
if (typeof globalThis.ResizeObserver === "undefined") {
  globalThis.ResizeObserver = class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
}

// findBy… and waitFor give a loaded machine room before they give up (the default is one second).
import { configure } from "@testing-library/dom";
configure({ asyncUtilTimeout: 5000 });

// Every locale's catalogue at hand, so that a test's `setLocale` switches at once as it does in the app
// for a locale already fetched.
import { loadLocale, locales } from "../kit/i18n";
await Promise.all(locales.map(({ id }) => loadLocale(id)));
