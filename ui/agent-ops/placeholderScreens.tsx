// The agent operations screens the route switch mounts, with the props it hands them.

export { DashboardScreen, type DashboardScreenProps } from "./DashboardScreen";
export { MarketsScreen, type MarketsScreenProps } from "./MarketsScreen";

export { AgentWorkspace, type AgentWorkspaceProps } from "./AgentWorkspace";
