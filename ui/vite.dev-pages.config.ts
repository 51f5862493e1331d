// Adds the development-only pages to an existing browser build in dist/: every *.html beside index.html
// (the kit page) and every <folder>/dev/*.html. The desktop build never carries them:
// `vite build && vite build -c vite.dev-pages.config.ts`.
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { mergeConfig } from "vite";
import base from "./vite.config";

const folders = ["app", "runtime-client", "chat", "agent-ops", "agent-config", "wallet-account", "settings"];

const rootPages = readdirSync(".").filter((name) => name.endsWith(".html") && name !== "index.html");
const folderPages = folders.flatMap((folder) => {
  const dir = join(folder, "dev");
  return existsSync(dir) ? readdirSync(dir).filter((n) => n.endsWith(".html")).map((n) => join(dir, n)) : [];
});

const pages = Object.fromEntries(
  [...rootPages, ...folderPages].map((path) => [path.replace(/\.html$/, "").replace(/[\\/]/g, "-"), path]),
);

export default mergeConfig(base, {
  build: {
    emptyOutDir: false,
    rollupOptions: { input: pages },
  },
});
