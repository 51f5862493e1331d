// The wallet and account pieces the app frame shows, with the props it hands them.

export { Onboarding, type OnboardingProps } from "./onboarding/Onboarding";
export { ProfileDialog, type ProfileDialogProps } from "./ProfileDialog";
