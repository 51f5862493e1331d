declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    accountLimits: typeof import("./accountLimits").default;
  }
}

export default {
  "account.onboarding.agent.unlimited": "Unlimited",
};
