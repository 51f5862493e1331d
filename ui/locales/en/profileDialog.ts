declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    profileDialog: typeof import("./profileDialog").default;
  }
}

export default {
  "components.profileDialog.title": "Profile",
  "components.profileDialog.credit": "Credit",
  "components.profileDialog.points": "Points",
  "components.profileDialog.walletsSummary_one": "Summed across {n} wallet on this install. The leaderboard ranks each address on its own.",
  "components.profileDialog.walletsSummary_other": "Summed across {n} wallets on this install. The leaderboard ranks each address on its own.",
  "components.profileDialog.leaderboardLink": "View leaderboard ↗",
  "components.profileDialog.ledgerLink": "View points history",
  "components.profileDialog.ledgerTitle": "Points history",
  "components.profileDialog.ledgerTruncated": "The {n} most recent entries.",
  "components.profileDialog.ledgerEmpty": "No points earned yet.",
  "components.profileDialog.ruleBillingTopup": "Credit top-up",
  "components.profileDialog.ruleBillingFirstTopup": "First top-up bonus",
  "components.profileDialog.ruleBillingUsage": "Usage rebate",
  "components.profileDialog.ruleReferralInviter": "Invite reward (you invited)",
  "components.profileDialog.ruleReferralInvitee": "Invite reward (you were invited)",
  "components.profileDialog.rulePredictfunVolume": "predict.fun volume",
  "components.profileDialog.rulePolymarketVolume": "Polymarket volume",
  "components.profileDialog.rulePointsV1Backfill": "Points v1 backfill",
  "components.profileDialog.myInviteCode": "My invite code",
  "components.profileDialog.inviter": "Invited by",
  "components.profileDialog.rewardPending": "The invite reward arrives with your first top-up.",
  "components.profileDialog.inviteCodePlaceholder": "Invite code",
  "components.profileDialog.enterInviteCode": "Enter an invite code",
  "components.profileDialog.bind": "Bind",
};
