// The agent configuration screens the shell's route switch shows, the form and go-live pieces the agent
// workspace uses, and the agent fields, lifecycle and slot helpers the wallet and the onboarding use.
export { TopicsScreen, type TopicsScreenProps } from "./TopicsScreen";
export { AgentsScreen, type AgentsScreenProps } from "./AgentsScreen";
export { NewAgentWizard, type NewAgentWizardProps } from "./NewAgentWizard";
export { AgentConfigForm, type AgentConfigFormProps } from "./AgentConfigForm";
export { GoLiveDialog, type GoLiveDialogProps } from "./GoLiveDialog";
export { AgentConfigFields, type AgentEdit } from "./AgentConfigFields";
export { TopicPicker } from "./TopicPicker";
export {
  clearedStrategyOverrides,
  declaredStrategyParams,
  goLiveErrorText,
  isLiveVenue,
  prepareLiveDraft,
  readGoLiveReadiness,
  revalidateGoLive,
  type ConfirmedLimits,
  type GoLiveReadiness,
  type GoLiveRefusal,
  type LiveVenue,
} from "./goLive";
export { writeAgentRecord } from "./agentList";
export { ensurePaperBaseUrl, registerPaperAccount, restoreAgent, unlockStepFor } from "./agentLifecycle";
export { applyPaperFullAutoPreset } from "./paperPreset";
export { nextAgentName, pickNextAgentSlot } from "./agentSlot";
