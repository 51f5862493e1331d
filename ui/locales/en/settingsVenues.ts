declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    settingsVenues: typeof import("./settingsVenues").default;
  }
}

// Texts of the venue settings panel.
export default {
  "settings.venues.unavailable": "Venue settings are unavailable: {error}",
  "settings.venues.networkLabel": "Network",
  "settings.venues.baseUrlLabel": "Base URL override",
  "settings.venues.effectiveUrlBefore": "In use:",
  "settings.venues.apiKeyLabel": "API key:",
  "settings.venues.apiKeyStored": "stored",
  "settings.venues.apiKeyNotSet": "not set",
  "settings.venues.apiKeyHint": "The key is write-only: the runtime only says whether one is stored.",
  "settings.venues.apiKeyInputLabel": "New API key",
  "settings.venues.setKey": "Set key",
  "settings.venues.clear": "Clear",
  "settings.venues.keyCleared": "Key cleared.",
  "settings.venues.keyStoredNote": "Key stored. It is never shown again.",
  "settings.venues.tradingWallets": "Trading wallets",
  "settings.venues.walletsUnavailable": "Wallet status is unavailable.",
  "settings.venues.noAgentYet": "No agent trades on this venue yet.",
  "settings.venues.walletRow": "wallet {index} · {agents} · {address}",
  "settings.venues.unassigned": "unassigned",
  "settings.venues.locked": "locked",
};
