// Adds the development-only chat page to an existing browser build in dist/ (the desktop build never
// carries it). From ui/: `npm run build && npx vite build -c chat/dev/vite.config.ts`; the page is then
// served at chat/dev/index.html.
import { mergeConfig } from "vite";
import base from "../../vite.config";

export default mergeConfig(base, {
  build: {
    emptyOutDir: false,
    rollupOptions: { input: { chatDev: "chat/dev/index.html" } },
  },
});
