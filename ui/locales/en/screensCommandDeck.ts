declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    screensCommandDeck: typeof import("./screensCommandDeck").default;
  }
}

export default {
  "screens.commandDeck.threeStepsSubtitle": "Three steps and your first agent is running in minutes.",
  "screens.commandDeck.noAgentsEmptyState": "No agents yet — complete the steps above to create your first.",
  "screens.commandDeck.agentsActiveLabel": "Agents active",
  "screens.commandDeck.ofDeclaredSuffix": "of {n} declared",
  "screens.commandDeck.pendingApprovalsLabel": "Pending approvals",
  "screens.commandDeck.pnlHint": "Return on the positions your agents still hold, from what they paid to what those positions are worth now.",
  "screens.commandDeck.amountStillHeld": "{amount} still held",
  "screens.commandDeck.onPositionsStillHeld": "on positions still held",
  "screens.commandDeck.redeemableLabel": "Redeemable",
  "screens.commandDeck.redeemableHint": "Winnings from markets that have already resolved.",
  "screens.commandDeck.recentActivityTab": "Recent activity",
  "screens.commandDeck.noActivityYet": "No activity yet. Runs and judgments will appear here.",
  "screens.commandDeck.getStartedHeading": "Get started",
  "screens.commandDeck.getStartedSubtitle": "Finish these steps and your first agent starts trading on paper.",
  "screens.commandDeck.stepWalletTitle": "Create a wallet",
  "screens.commandDeck.stepWalletHint": "A local wallet your agents trade from; its keys never leave this computer.",
  "screens.commandDeck.stepSignInTitle": "Sign in to your Tavrelin account",
  "screens.commandDeck.stepSignInHint": "Your account gives the agents model access and credits.",
  "screens.commandDeck.stepSignInCta": "Sign in",
  "screens.commandDeck.stepTopicsTitle": "Pick topics and start",
  "screens.commandDeck.stepTopicsHint": "Choose what your first agent follows; it starts on paper, with no real money.",
  "screens.commandDeck.stepTopicsCta": "Pick topics",
  "screens.shared.profitLossLabel": "Profit/loss",
  "screens.markets.empty": "No markets to show right now.",
  "screens.markets.volume": "Volume {amount}",
  "screens.markets.ends": "Ends {date}",
};
