// The agent configuration screens the shell's route switch shows, and the form and go-live pieces the
// agent workspace uses.
export { TopicsScreen, type TopicsScreenProps } from "./TopicsScreen";
export { AgentsScreen, type AgentsScreenProps } from "./AgentsScreen";
export { NewAgentWizard, type NewAgentWizardProps } from "./NewAgentWizard";
export { AgentConfigForm, type AgentConfigFormProps } from "./AgentConfigForm";
export { GoLiveDialog, type GoLiveDialogProps } from "./GoLiveDialog";
