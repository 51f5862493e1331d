declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    settingsScreen: typeof import("./settingsScreen").default;
  }
}

// Texts of the settings screen: its subtitle and the two hint banners.
export default {
  "settings.screen.subtitle": "Accounts, wallet, model providers, skills and how the app runs.",
  "settings.walletBanner.created": "Your wallet is ready.",
  "settings.walletBanner.next": "Next, sign in to your account with it to pay for models and research with credits.",
  "settings.walletBanner.signIn": "Sign in",
  "settings.llmBanner.connected": "A model is connected.",
  "settings.llmBanner.next": "Next, pick the topics your first agent should trade.",
  "settings.llmBanner.pickTopics": "Pick topics",
};
