// The wallet and account pieces the app frame shows, with the props it hands them, and the two screens
// the settings screen shows as panels.

export { Onboarding, type OnboardingProps } from "./onboarding/Onboarding";
export { ProfileDialog, type ProfileDialogProps } from "./ProfileDialog";
export { AccountScreen } from "./AccountScreen";
export { WalletScreen } from "./WalletScreen";
