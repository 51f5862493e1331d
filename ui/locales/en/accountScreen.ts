declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    accountScreen: typeof import("./accountScreen").default;
  }
}

export default {
  "account.loadError": "Account unavailable: {error}",
  "account.rekey.warning": "This account can't move onto wallet 0 ({reason}); it keeps working as before, credit and history untouched.",
  "account.rekey.addressTakenSuffix": " Wallet 0 already has an account of its own.",
  "account.rekey.dismiss": "Got it",
  "account.rekey.switchButton": "Use the wallet 0 account instead",
  "account.redemption.heading": "REDEMPTION CODE",
  "account.redemption.ariaLabel": "Redemption code",
  "account.redemption.button": "Redeem",
  "account.redemption.success": "Redeemed {amount} Credits.",
  "account.identity.heading": "Tavrelin account",
  "account.identity.sessionExpired": "Session expired (API key still stored)",
  "account.identity.expiryWarning": "Session expires {date} and the wallet is locked — unlock it and the session renews itself.",
  "account.identity.addressLabel": "Account address",
  "account.identity.notSignedIn": "Not signed in.",
  "account.identity.hasKeyNote": "Sign in again with the wallet to renew the session.",
  "account.identity.noKeyNote": "Sign in with the wallet to get credit and pay for model use.",
  "account.identity.unlockFirstSuffix": " Unlock the wallet first.",
  "account.identity.otherWalletNote": "This account belongs to another wallet; signing in here starts a separate account.",
  "account.identity.signInButton": "Sign in with wallet",
  "account.identity.signingIn": "Signing in…",
  "account.identity.signedInNote": "Signed in.",
  "account.balance.heading": "CREDIT BALANCE",
  "components.creditsAmount": "{amount} Credits",
  "account.topUpWallet": "Top up wallet",
  "account.balance.overdrawn": "The balance is below zero: runs that use maker models stop until credit is added.",
  "account.balance.runningLow": "Credit is running low.",
  "account.balance.expiringBefore": "{amount} of this ",
  "account.balance.expiringMultiple": "expires on dates from {date}",
  "account.balance.expiringSingle": "expires {date}",
  "account.balance.expiringAfter": " and does not carry over.",
  "account.reserve.heading": "BILLING RESERVE",
  "account.reserve.description": "Kept in the payer wallet for credit and never spent by agents.",
  "account.reserve.label": "Reserve (USD)",
  "account.reserve.ariaLabel": "Billing reserve in USD",
  "account.reserve.invalidNumber": "Enter a non-negative number.",
  "account.reserve.breachNote": "The payer wallet holds less than this reserve.",
};
