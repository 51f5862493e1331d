import { render, waitFor } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { renderRoute, type RouteProps } from "./renderRoute";

// The route switch is under test, not the screens: each agent configuration screen stands in as a
// placeholder that names itself.
vi.mock("../agent-config", () => {
  const ScreenPlaceholder = ({ screen, detail }: { screen: string; detail?: string }) => (
    <div data-placeholder={screen} data-detail={detail} />
  );
  return {
    TopicsScreen: () => <ScreenPlaceholder screen="topics" />,
    AgentsScreen: () => <ScreenPlaceholder screen="agents" />,
    NewAgentWizard: ({ pinnedWalletIndex }: { pinnedWalletIndex?: number }) => (
      <ScreenPlaceholder screen="new-agent-wizard" detail={pinnedWalletIndex === undefined ? undefined : String(pinnedWalletIndex)} />
    ),
  };
});

const noop = () => undefined;
const agent = (agentId: string) => ({ agentId }) as RouteProps["agents"][number];

async function shown(route: string, visibleAgents: number) {
  const props: RouteProps = {
    route,
    client: {
      chatSessions: async () => [],
      chatGetAutoApprove: async () => ({ enabled: false }),
      chatHistory: async () => ({ rows: [] }),
      pendingQuestions: async () => [],
    } as unknown as SidecarClient,
    autonomy: { status: null, stop: async () => undefined, resume: async () => undefined },
    navigate: noop,
    back: noop,
    application: { keepAwake: false, setKeepAwake: noop, keepAwakeError: null, agentActive: false },
    canCreateAgent: visibleAgents < 3,
    onInstallRefConsumed: noop,
    onRequestUnlock: noop,
    onWalletDeleted: noop,
    agents: Array.from({ length: visibleAgents }, (_, i) => agent(`a${i}`)),
    onChatTargetConsumed: noop,
    onStartNewChat: noop,
    credit: null,
  };
  const { container, unmount } = render(renderRoute(props));
  // Most screens come in chunks of their own: the placeholder stands until the screen is there.
  await waitFor(() => expect(container.querySelector("[data-part-loading]")).toBeNull());
  // A built screen names itself with data-screen, a placeholder with data-placeholder.
  const settings = container.querySelector("[data-settings-panel]");
  const placeholder = container.querySelector("[data-placeholder], [data-screen]");
  const chatThread = container.querySelector("[data-chat-route]");
  const result = settings
    ? ["settings", settings.getAttribute("data-settings-panel")]
    : placeholder
      ? [placeholder.getAttribute("data-placeholder") ?? placeholder.getAttribute("data-screen"), placeholder.getAttribute("data-detail")]
      : chatThread
        ? ["chat-thread", chatThread.getAttribute("data-chat-route")]
        : ["chat-list", null];
  unmount();
  return result;
}

it.each([
  ["agent-new:2", 2, ["new-agent-wizard", "2"]],
  ["agent-new:2", 3, ["agents", null]],
  ["agent-new", 3, ["agents", null]],
  ["agent-new", 0, ["new-agent-wizard", null]],
  ["agent-new:x", 0, ["dashboard", null]],
  ["agent-new:1.5", 0, ["dashboard", null]],
  ["settings", 0, ["settings", "account"]],
  ["settings:nope", 0, ["settings", "nope"]],
  ["agent:a1", 0, ["agent-workspace", "a1"]],
  ["chat:t1", 0, ["chat-thread", "chat:t1"]],
  ["chat-new", 0, ["chat-thread", "chat-new"]],
  ["chats", 0, ["chat-list", null]],
  ["markets", 0, ["markets", null]],
  ["topics", 0, ["topics", null]],
  ["nobody-knows", 0, ["dashboard", null]],
])("%s with %i visible agents shows %j", async (route, agents, expected) => {
  expect(await shown(route, agents)).toEqual(expected);
});
