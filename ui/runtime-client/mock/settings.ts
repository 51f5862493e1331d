// The small settings: output language, write roots, trading configuration and the cache.

import { isPresent, type HandlerTable, type MockContext } from "./context";

export type MockSettingsState = {
  outputLanguage?: string;
  workspace: string;
  extraWriteRoots: string[];
  trading: Record<string, unknown>;
  clearPending: boolean;
};

export function createSettingsState(): MockSettingsState {
  return {
    workspace: "~/Tavrelin/workspace",
    extraWriteRoots: [],
    trading: { enabled: false },
    clearPending: false,
  };
}

export function settingsHandlers(ctx: MockContext): HandlerTable {
  const s = () => ctx.state.settings;
  const language = () => (isPresent(s().outputLanguage) ? { language: s().outputLanguage } : {});
  const writeRoots = () => ({ writeRoots: [s().workspace, ...s().extraWriteRoots], workspace: s().workspace });
  return {
    "config.getOutputLanguage": language,
    "config.setOutputLanguage": (params) => {
      const given = params?.language;
      if (isPresent(given) && given !== "") s().outputLanguage = String(given);
      else delete s().outputLanguage;
      return language();
    },
    "config.getFsWriteRoots": writeRoots,
    "config.setFsWriteRoot": (params) => {
      const path = String(params.path);
      const rest = s().extraWriteRoots.filter((p) => p !== path);
      s().extraWriteRoots = (params.allowed === true ? [...rest, path] : rest).sort();
      return writeRoots();
    },
    "config.getTrading": () => ({ trading: { ...s().trading } }),
    "config.setTrading": (params) => {
      if (params?.trading && typeof params.trading === "object") s().trading = { ...s().trading, ...params.trading };
      return { trading: { ...s().trading } };
    },
    "maintenance.clearCache": () => {
      s().clearPending = true;
      return { clearPending: true };
    },
    "maintenance.cacheStatus": () => ({ clearPending: s().clearPending }),
    ping: () => ({ ok: true }),
  };
}
