// Texts of the frame around the screens: sidebar, top bar, command palette and splash.
declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    shellFrame: typeof import("./shellFrame").default;
  }
}

export default {
  "components.sidebar.createFirstAgent": "＋ Create your first agent",
  "components.sidebar.newAgent": "＋ New agent",
  "components.sidebar.newChat": "New chat",
  "components.sidebar.walletLockedHeading": "Wallet locked",
  "components.sidebar.walletLockedBody": "Agents cannot trade until you unlock it.",
  "components.sidebar.seedBackupHeading": "Back up your recovery phrase",
  "components.sidebar.seedBackupBody": "Without it, nobody can restore your wallet if this computer is lost.",
  "components.sidebar.seedBackupButton": "Back up now",
  "components.sidebar.resumeAll": "Resume all",
  "components.sidebar.stopAll": "Stop all",
  "components.topBar.back": "Back",
  "components.topBar.profile": "Profile",
  "components.topBar.toggleTheme": "Switch light or dark theme",
  "components.commandPalette.title": "Command palette",
  "components.commandPalette.description": "Search for a page, an agent or an action.",
  "components.commandPalette.placeholder": "Type a command or search…",
  "components.commandPalette.noResults": "No results.",
  "components.commandPalette.kindPage": "page",
  "components.commandPalette.kindAgent": "agent",
  "components.commandPalette.kindAction": "action",
  "components.commandPalette.kindDanger": "danger",
  "components.splash.welcomeTo": "Welcome to",
};
