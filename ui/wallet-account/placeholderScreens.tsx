// The wallet and account pieces the shell shows, with the props the shell hands them.

import type { SidecarClient } from "../runtime-client/sidecarClient";

export type OnboardingProps = { client: SidecarClient; onDone: () => void };
export { Onboarding } from "./onboarding/Onboarding";
export { ProfileDialog, type ProfileDialogProps } from "./ProfileDialog";
