// The root component: owns the page's one runtime client, connects the host's lifecycle events and the
// chat's event stream, starts the shell's hooks and polls, and chooses between the splash, the first-run
// onboarding and the main layout.

import { startTransition, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { applyChatEvent, endChatThreadsStart, loadStartChatThreads, useChatThreads, useInFlightThreads } from "../chat";
import { currentDeployment } from "../runtime-client/endpoints";
import { onActivationBusy } from "../runtime-client/activation";
import { subscribeSidecarEvents } from "../runtime-client/events";
import { browserLifecycle, type SidecarLifecycle } from "../runtime-client/lifecycle";
import { SidecarClient } from "../runtime-client/sidecarClient";
import {
  onAgentsChanged,
  onApprovalsChanged,
  withAgentsChangedNotify,
  withApprovalsChangedNotify,
  type SidecarTransport,
} from "../runtime-client/transport";
import type { WalletStatus } from "../runtime-client/types";
import { CreditUsageDock } from "../wallet-account/CreditUsageDock";
import { UnlockDialog } from "../wallet-account/UnlockDialog";
import { revealBackupCard } from "../wallet-account/backupCardReveal";
import { anyModalOpen, ConfirmDialog } from "../kit/dialogs";
import { agentLabel, maxAgents } from "../kit/format";
import { ShellBanners, type BannerActions } from "./frame/banners";
import { buildPaletteCommands } from "./frame/paletteCommands";
import { Sidebar } from "./frame/Sidebar";
import { SplashScreen } from "./frame/SplashScreen";
import { TopBar } from "./frame/TopBar";
import { useKeepAwake, useKeepAwakePreference } from "./hooks/keepAwake";
import { useAutonomyControl } from "../kit/hooks/useAutonomyControl";
import { useAvailableUpdate } from "../kit/hooks/useUpdater";
import { preloadLanguageMenu, useLocale, useTranslate } from "../kit/i18n";
import { isChatRoute, keepRouteForReload, stoppedAgentIds, useNavigation, type RouteId } from "../kit/navigation";
import { lazyPart } from "./lazyPart";
import { renderRoute, routeScreenPart } from "./renderRoute";
import { preloadScreens } from "./routeScreens";
import { preloadHelpTip } from "../kit/widgets/HelpTip";
import { Presence } from "../kit/widgets/Presence";
import { watchSkillInstallLinks } from "./state/deepLinks";
import { discardLegacyBackupFlag } from "./state/legacyBackupFlag";
import * as actions from "./state/shellActions";
import { currentRekeyKey, loadPendingApprovals, loadVisibleAgents, shellPoll, shellPollIntervalMs } from "./state/shellPoll";
import { createShellStore } from "../kit/state/shellState";
import { useShellState } from "./state/useShellState";
import { atIdleMoment } from "./idleMoment";
import { toggledThemePref, useTheme } from "../kit/theme";

export type AppProps = {
  transport: SidecarTransport;
  lifecycle?: SidecarLifecycle;
  /** How the page reloads; tests pass their own. */
  reloadPage?: () => void;
  /** The route the app opens on; development pages may start elsewhere than the dashboard. */
  startRoute?: RouteId;
};

const reloadWindow = () => window.location.reload();

// Only a first start shows it; the splash stays up while its chunk arrives.
const Onboarding = lazyPart(
  () => import("../wallet-account/onboarding/Onboarding").then((m) => m.Onboarding),
  () => <SplashScreen />,
);

// Dialogs that start closed come in chunks of their own, fetched the first time they open (or when the
// other screens' chunks are preloaded); once open they stay mounted, so they close as they always did.
const CommandPalette = lazyPart(() => import("./frame/CommandPalette").then((m) => m.CommandPalette), () => null);
const ProfileDialog = lazyPart(() => import("../wallet-account/ProfileDialog").then((m) => m.ProfileDialog), () => null);

/** Whether `open` has been true at least once. */
function useOpenedOnce(open: boolean): boolean {
  const [opened, setOpened] = useState(open);
  if (open && !opened) setOpened(true);
  return opened || open;
}

// The other screens' chunks are fetched once the first screen has had its turn, one per idle moment, and
// never before the main layout's first frame: a chunk evaluated earlier would hold that frame back.
function schedulePreload(dialogs: readonly { preload: () => void }[]): () => void {
  let cancel = () => {};
  const later = (then: () => void) => {
    cancel = atIdleMoment(then);
  };
  const frame = requestAnimationFrame(() => later(() => preloadScreens(later, dialogs)));
  cancel = () => cancelAnimationFrame(frame);
  return () => cancel();
}

function isPaletteShortcut(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k";
}

export function App({ transport, lifecycle = browserLifecycle, reloadPage = reloadWindow, startRoute }: AppProps) {
  const client = useMemo(() => new SidecarClient(withApprovalsChangedNotify(withAgentsChangedNotify(transport))), [transport]);
  const store = useMemo(() => createShellStore(), []);
  const state = useShellState(store);
  const t = useTranslate();
  const locale = useLocale();
  const theme = useTheme();
  const autonomy = useAutonomyControl(client);
  const navigation = useNavigation(startRoute);
  const updateVersion = useAvailableUpdate();
  const keepAwakePref = useKeepAwakePreference();
  const chatThreads = useChatThreads();
  const inFlightThreads = useInFlightThreads();
  const [needsOnboarding, setNeedsOnboarding] = useState<boolean | null>(null);
  // Made again only when the threads change: the App renders on every poll, and the list holds thousands.
  const sidebarThreads = useMemo(
    () =>
      chatThreads.map((thread) => ({
        threadId: thread.threadId,
        title: thread.title,
        preview: thread.preview ?? null,
        target: thread.target,
        inFlight: inFlightThreads.has(thread.threadId),
      })),
    [chatThreads, inFlightThreads],
  );
  const paletteMounted = useOpenedOnce(state.paletteOpen);
  const profileMounted = useOpenedOnce(state.profileOpen);
  const { navigate, back, current } = navigation;
  const reloadRef = useRef(reloadPage);
  reloadRef.current = reloadPage;
  const currentRef = useRef(current);
  currentRef.current = current;
  // A reload that starts every screen again against the relaunched runtime keeps the user where they were.
  const reloadKeepingRoute = useCallback(() => {
    keepRouteForReload(currentRef.current);
    reloadRef.current();
  }, []);

  const stopped = stoppedAgentIds(autonomy);
  const agentActive = state.agents.some((agent) => agent.enabled === true && !stopped.has(agent.agentId));
  const canCreateAgent = state.agents.length < maxAgents || state.capLifted;
  const rekeyKey = currentRekeyKey(state);
  const globalStopped = autonomy.status?.globalStopped === true;

  // The credit guard stops through the autonomy control, which reads the status again at once: the
  // sidebar's dots and the dashboard's count turn with the banner, not up to a poll later.
  const stopAllAgents = autonomy.stop;
  const runPoll = useCallback(() => shellPoll(client, store, () => stopAllAgents()), [client, store, stopAllAgents]);

  // 4. The palette shortcut works whatever screen is shown, but never opens over another dialog: its
  // commands would act beneath that dialog.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isPaletteShortcut(event)) return;
      const { paletteOpen } = store.get();
      if (!paletteOpen && anyModalOpen()) return;
      event.preventDefault();
      store.update({ paletteOpen: !paletteOpen });
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [store]);

  // 5. A runtime exit shows its banner until the page reloads.
  useEffect(() => lifecycle.onExit((exit) => store.update({ sidecarExit: exit })), [lifecycle, store]);

  // 6. Pushed runtime events reach only the chat store.
  useEffect(() => subscribeSidecarEvents(applyChatEvent), []);

  // The shown screen's chunk is fetched at once: at start beside the splash, so the main layout seldom waits.
  useEffect(() => {
    routeScreenPart(current)?.preload();
  }, [current]);

  // 7. The chat list screen of the first main layout shares this load instead of asking again.
  useEffect(() => {
    loadStartChatThreads(client).catch(() => undefined);
  }, [client]);

  // 8. Every screen starts again against the relaunched runtime.
  useEffect(() => lifecycle.onRestart(reloadKeepingRoute), [lifecycle, reloadKeepingRoute]);

  // 9.
  useEffect(
    () =>
      watchSkillInstallLinks((ref) => {
        store.update({ pendingInstallRef: ref });
        navigate("settings:skills");
      }),
    [store, navigate],
  );

  // 10. The poll runs whether or not the page is visible; runs are not serialised.
  useEffect(() => {
    void runPoll();
    const timer = setInterval(() => void runPoll(), shellPollIntervalMs);
    return () => clearInterval(timer);
  }, [runPoll]);

  // 11.
  useEffect(() => onAgentsChanged(() => void loadVisibleAgents(client, store)), [client, store]);
  // A decision made anywhere moves the sidebar's count at once, not at the next poll.
  useEffect(() => onApprovalsChanged(() => void loadPendingApprovals(client, store)), [client, store]);

  // 12. The placeholder stays until the poll the activation's end started has finished.
  useEffect(
    () =>
      onActivationBusy((busy) => {
        if (busy) {
          store.update({ agentsBusy: true });
          return;
        }
        runPoll().finally(() => store.update({ agentsBusy: false }));
      }),
    [runPoll, store],
  );

  // 13. The unlock dialog's own opening rule lives in the store: once per locked spell.

  // 14. One start check per client; an answer after unmount is dropped.
  const startCheck = useRef<{ client: SidecarClient; answer: Promise<WalletStatus> } | null>(null);
  useEffect(() => {
    if (startCheck.current?.client !== client) startCheck.current = { client, answer: client.walletStatus() };
    let alive = true;
    startCheck.current.answer.then(
      (status) => {
        if (!alive) return;
        // A locked wallet's dialog opens at once, over the splash: the passphrase is what the user does
        // next, and the main layout's first render behind it takes longer than the answer did.
        if (status?.hasWallet === true && status.unlocked !== true) store.update({ walletLocked: true });
        // The main layout is the biggest render of the start: in slices, as a transition.
        startTransition(() => setNeedsOnboarding(status?.hasWallet === false));
      },
      () => {
        if (alive) setNeedsOnboarding(false);
      },
    );
    return () => {
      alive = false;
    };
  }, [client, store]);

  useEffect(() => (needsOnboarding === false ? schedulePreload([CommandPalette, ProfileDialog, { preload: preloadLanguageMenu }, { preload: preloadHelpTip }]) : undefined), [needsOnboarding]);
  // Runs after the effects of the screen shown with the first layout, which may take the start's load.
  useEffect(() => {
    if (needsOnboarding !== null) endChatThreadsStart();
  }, [needsOnboarding]);

  // 15.
  useEffect(() => {
    client.setOutputLanguage(locale).catch(() => undefined);
  }, [client, locale]);

  // 16.
  const keepAwakeError = useKeepAwake(keepAwakePref.enabled, agentActive);

  const onDone = useCallback(() => {
    void runPoll();
    setNeedsOnboarding(false);
  }, [runPoll]);

  const onWalletDeleted = useCallback(() => {
    // The flag spoke of the deleted wallet; it must not vouch for the next one.
    discardLegacyBackupFlag();
    setNeedsOnboarding(true);
  }, []);

  // The shown screen is made again only when what it is given changes: a change of the frame alone (a
  // dialog, a banner, the wallet's lock) then leaves the screen as it is, instead of rendering it again.
  const screen = useMemo(
    () =>
      renderRoute({
        route: current,
        client,
        autonomy,
        navigate,
        back,
        application: {
          keepAwake: keepAwakePref.enabled,
          setKeepAwake: keepAwakePref.setEnabled,
          keepAwakeError,
          agentActive,
        },
        canCreateAgent,
        ...(currentDeployment() === "dev" ? { onUnlockNewAgent: () => store.update({ capLifted: true }) } : {}),
        pendingInstallRef: state.pendingInstallRef,
        onInstallRefConsumed: () => store.update({ pendingInstallRef: undefined }),
        onRequestUnlock: () => store.update({ unlockOpen: true }),
        onWalletDeleted,
        agents: state.agents,
        pendingChatTarget: state.pendingChatTarget,
        onChatTargetConsumed: () => store.update({ pendingChatTarget: undefined }),
        onStartNewChat: (target) => {
          store.update({ pendingChatTarget: target });
          navigate("chat-new");
        },
        credit: state.credit,
      }),
    [
      current,
      client,
      autonomy,
      navigate,
      back,
      keepAwakePref.enabled,
      keepAwakePref.setEnabled,
      keepAwakeError,
      agentActive,
      canCreateAgent,
      store,
      state.pendingInstallRef,
      onWalletDeleted,
      state.agents,
      state.pendingChatTarget,
      state.credit,
    ],
  );

  // Keyed, so that the dialog opened over the splash is the same one over the main layout: what was typed
  // and the focus stay.
  const unlockDialog = (
    <UnlockDialog
      key="unlock"
      open={state.unlockOpen && state.walletLocked}
      client={client}
      onUnlocked={() => {
        // The runtime's answer already says the wallet is open: the frame shows it at once instead of
        // after the poll's first two calls, which then only confirm it.
        store.update({ unlockOpen: false, walletLocked: false });
        void runPoll();
      }}
      onDismiss={() => store.update({ unlockOpen: false })}
    />
  );

  if (needsOnboarding === null)
    return (
      <>
        <SplashScreen />
        {unlockDialog}
      </>
    );
  if (needsOnboarding) return <Onboarding client={client} onDone={onDone} />;

  const openAccount = () => navigate("settings:account");
  const bannerActions: BannerActions = {
    restartRuntime: () => void actions.restartRuntime(lifecycle, store, reloadKeepingRoute),
    dismissStartFailure: () => store.update({ startFailure: null }),
    resumeProtection: () => void actions.resumeProtection(autonomy, store),
    openUpdate: () => navigate("settings:application"),
    dismissUpdate: () => store.update({ updateDismissed: true }),
    openUnlock: () => store.update({ unlockOpen: true }),
    openSignIn: openAccount,
    dismissSignIn: () => store.update({ signInDismissed: true }),
    switchRekey: () => void actions.switchRekey(client, store),
    dismissRekey: () => actions.dismissRekey(store),
    addCredit: openAccount,
  };

  const commands = buildPaletteCommands({
    agents: state.agents,
    canCreateAgent,
    globalStopped,
    navigate,
    runAgent: (agentId) => void actions.runAgentFromPalette(client, store, agentId),
    openStopAll: () => store.update({ confirmStopOpen: true }),
    openResumeAll: () => store.update({ confirmResumeOpen: true }),
  });

  const chatRoute = isChatRoute(current);
  const showDock = state.credit !== null && current !== "settings:account" && !chatRoute;

  return (
    <>
      {/* Pinned to the window: with the CSS zoom of a browser build, 100vh would overflow. */}
      <div className="fixed inset-0 flex overflow-hidden bg-bg text-text">
        <Sidebar
          current={current}
          agents={state.agents.map((agent) => ({
            agentId: agent.agentId,
            label: agentLabel(agent),
            active: agent.enabled === true && !stopped.has(agent.agentId),
          }))}
          agentsBusy={state.agentsBusy}
          pendingApprovals={state.pendingApprovals}
          onNavigate={navigate}
          globalStopped={globalStopped}
          onStopAll={() => store.update({ confirmStopOpen: true })}
          onResumeAll={() => store.update({ confirmResumeOpen: true })}
          {...(updateVersion !== null ? { update: { version: updateVersion, onUpdate: () => navigate("settings:application") } } : {})}
          chatThreads={sidebarThreads}
          onNewChat={() => navigate("chat-new")}
          onRenameThread={(threadId, title) => actions.renameThreadFromSidebar(client, threadId, title)}
          onArchiveThread={(threadId, routeWhenChosen) =>
            void actions.archiveThreadFromSidebar(client, threadId, routeWhenChosen, navigate)
          }
          {...(canCreateAgent && state.agents.length > 0 ? { onNewAgent: () => navigate("agent-new") } : {})}
          {...(state.seedBackup ? { seedBackup: { onBackUp: () => { revealBackupCard(); navigate("settings:wallet"); } } } : {})}
          {...(state.walletLocked ? { walletLocked: { onUnlock: () => store.update({ unlockOpen: true }) } } : {})}
        />
        {/* Positioned: the credit dock sits in and is clamped to this column. */}
        <div className="relative flex min-w-0 flex-1 flex-col">
          <TopBar
            current={current}
            onNavigate={navigate}
            onBack={back}
            theme={theme.resolved}
            onToggleTheme={() => theme.setPref(toggledThemePref(theme.resolved))}
            {...(state.avatarSeed ? { avatarSeed: state.avatarSeed, onOpenProfile: () => store.update({ profileOpen: true }) } : {})}
            agentLabelFor={(agentId) => {
              const agent = state.agents.find((entry) => entry.agentId === agentId);
              return agent ? agentLabel(agent) : agentId;
            }}
          />
          <ShellBanners input={{ state, autonomyStatus: autonomy.status, updateVersion, rekeyKey }} actions={bannerActions} />
          <RouteArea route={current} chatRoute={chatRoute} dockShown={showDock}>
            {screen}
          </RouteArea>
          {showDock && state.credit ? (
            <CreditUsageDock spentUusd={state.credit.spentUusd} balanceUusd={state.credit.balanceUusd} onOpen={openAccount} />
          ) : null}
        </div>
      </div>
      {paletteMounted && (
        <CommandPalette open={state.paletteOpen} onClose={() => store.update({ paletteOpen: false })} commands={commands} />
      )}
      {unlockDialog}
      {profileMounted && (
        <ProfileDialog
          open={state.profileOpen}
          onOpenChange={(open) => store.update({ profileOpen: open })}
          client={client}
          {...(state.avatarSeed ? { address: state.avatarSeed } : {})}
          creditUusd={state.creditUusd}
          onNavigate={navigate}
        />
      )}
      <ConfirmDialog
        open={state.confirmStopOpen}
        title={t("shell.confirm.stopTitle")}
        confirmLabel={t("shell.confirm.stopLabel")}
        danger
        busy={state.stopBusy}
        error={state.stopError ?? undefined}
        onConfirm={() => void actions.confirmAll("stop", autonomy, store)}
        onCancel={() => store.update({ confirmStopOpen: false, stopError: null })}
      >
        {t("shell.confirm.stopBody")}
      </ConfirmDialog>
      <ConfirmDialog
        open={state.confirmResumeOpen}
        title={t("shell.confirm.resumeTitle")}
        confirmLabel={t("shell.confirm.resumeLabel")}
        busy={state.resumeBusy}
        error={state.resumeError ?? undefined}
        onConfirm={() => void actions.confirmAll("resume", autonomy, store)}
        onCancel={() => store.update({ confirmResumeOpen: false, resumeError: null })}
      >
        {t("shell.confirm.resumeBody")}
      </ConfirmDialog>
    </>
  );
}

// A new screen rises 8 px as it fades in; the old one only fades.
const routeEnter = { y: 8, duration: 200 };
const routeExit = { y: 0, duration: 200 };

/** The scrolling area of the current screen; a change of route id fades the old screen out first. */
// While the credit dock shows, the scrolling area ends above a strip that holds it, so the dock in its
// corner never covers a row's controls (a Sell or Approve button at the right end of a row).
const dockStrip = "mb-[64px] border-b border-line pb-6";

function RouteArea({
  route,
  chatRoute,
  dockShown,
  children,
}: {
  route: RouteId;
  chatRoute: boolean;
  dockShown: boolean;
  children: ReactNode;
}) {
  return (
    <main
      className={
        chatRoute
          ? "flex min-h-0 flex-1 flex-col overflow-hidden p-3"
          : `min-h-0 flex-1 overflow-y-auto px-4 pt-4 sm:px-6 sm:pt-6 lg:px-8 lg:pt-8 ${dockShown ? dockStrip : "pb-16"}`
      }
    >
      <Presence id={route} className={chatRoute ? "flex min-h-0 flex-1 flex-col" : "mx-auto w-full max-w-[1160px]"} enter={routeEnter} exit={routeExit}>
        {children}
      </Presence>
    </main>
  );
}
