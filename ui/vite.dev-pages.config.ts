// Adds the development-only pages (every *.html beside index.html, such as the kit page) to an existing
// browser build in dist/; the desktop build never carries them: `vite build && vite build -c <this file>`.
import { readdirSync } from "node:fs";
import { mergeConfig } from "vite";
import base from "./vite.config";

const pages = Object.fromEntries(
  readdirSync(".")
    .filter((name) => name.endsWith(".html") && name !== "index.html")
    .map((name) => [name.replace(/\.html$/, ""), name]),
);

export default mergeConfig(base, {
  build: {
    emptyOutDir: false,
    rollupOptions: { input: pages },
  },
});
