// The route switch: the screen of the current route id and the part of the shell's state it gets. The
// first matching row wins; an id nobody knows shows the dashboard. Screens other than the chat list come
// in chunks of their own (routeScreens.ts).

import type { ReactElement } from "react";
import { ChatListScreen } from "../chat/ChatListScreen";
import {
  agentRoutePrefix,
  isChatRoute,
  isNewAgentRoute,
  isSettingsRoute,
  pinnedWalletIndexOf,
  settingsRoutePrefix,
  stoppedAgentIds,
  type RouteId,
} from "../kit/navigation";
import type { RouteProps } from "../kit/routeProps";
import {
  AgentsScreen,
  AgentWorkspace,
  ChatThreadScreen,
  DashboardScreen,
  MarketsScreen,
  NewAgentWizard,
  SettingsScreen,
  TopicsScreen,
} from "./routeScreens";

export type { RouteProps, ApplicationPrefs } from "../kit/routeProps";

/** The chunk of the screen `route` shows (none for the chat list, which is in the entry), as `renderRoute` picks it. */
export function routeScreenPart(route: RouteId): { preload: () => void } | null {
  if (route === "chats") return null;
  if (isChatRoute(route)) return ChatThreadScreen;
  if (route === "topics") return TopicsScreen;
  // The agents list and the new-agent wizard share one chunk.
  if (route === "agents" || isNewAgentRoute(route)) return AgentsScreen;
  if (isSettingsRoute(route)) return SettingsScreen;
  if (route.startsWith(agentRoutePrefix)) return AgentWorkspace;
  if (route === "markets") return MarketsScreen;
  return DashboardScreen;
}

export function renderRoute(props: RouteProps): ReactElement {
  const { route, client, navigate } = props;
  const dashboard = () => <DashboardScreen client={client} autonomy={props.autonomy} openTab={navigate} />;

  if (route === "chats") return <ChatListScreen client={client} navigate={navigate} />;
  if (isChatRoute(route)) {
    return (
      <ChatThreadScreen
        client={client}
        route={route}
        navigate={navigate}
        agents={props.agents}
        pendingChatTarget={props.pendingChatTarget}
        onChatTargetConsumed={props.onChatTargetConsumed}
        onStartNewChat={props.onStartNewChat}
        credit={props.credit}
      />
    );
  }
  if (route === "run") return dashboard();
  if (route === "topics") return <TopicsScreen client={client} navigate={navigate} />;
  if (route === "agents" || (isNewAgentRoute(route) && !props.canCreateAgent)) {
    return (
      <AgentsScreen
        client={client}
        navigate={navigate}
        stoppedIds={stoppedAgentIds(props.autonomy)}
        canCreateAgent={props.canCreateAgent}
        globalStopped={props.autonomy.status?.globalStopped === true}
        {...(props.onUnlockNewAgent ? { onUnlockNewAgent: props.onUnlockNewAgent } : {})}
      />
    );
  }
  if (isNewAgentRoute(route)) {
    const pinned = pinnedWalletIndexOf(route);
    return (
      <NewAgentWizard
        client={client}
        openTab={navigate}
        closeTab={() => props.back()}
        {...(pinned !== undefined ? { pinnedWalletIndex: pinned } : {})}
      />
    );
  }
  if (isSettingsRoute(route)) {
    return (
      <SettingsScreen
        client={client}
        panel={route === "settings" ? "account" : route.slice(settingsRoutePrefix.length)}
        navigate={navigate}
        application={props.application}
        pendingInstallRef={props.pendingInstallRef}
        onInstallRefConsumed={props.onInstallRefConsumed}
        onWalletDeleted={props.onWalletDeleted}
      />
    );
  }
  if (route.startsWith(agentRoutePrefix)) {
    return (
      <AgentWorkspace
        agentId={route.slice(agentRoutePrefix.length)}
        client={client}
        openTab={navigate}
        autonomy={props.autonomy}
        onRequestUnlock={props.onRequestUnlock}
      />
    );
  }
  if (route === "markets") return <MarketsScreen client={client} />;
  return dashboard();
}
