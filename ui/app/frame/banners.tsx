// The shell's banners between the top bar and the route area, always in one fixed order.

import type { ReactNode } from "react";
import { mergeClasses } from "../../kit/cn";
import { useTranslate } from "../../kit/i18n";
import type { AutonomyStatus } from "../../runtime-client/types";
import type { ShellState } from "../../kit/state/shellState";
import { bareButton } from "../../kit";

export const bannerOrder = [
  "sidecarExit",
  "startFailure",
  "protectionStopped",
  "updateAvailable",
  "walletLocked",
  "signInNeeded",
  "rekeySwitch",
  "outOfCredit",
  "creditGuard",
] as const;

export type BannerId = (typeof bannerOrder)[number];

export type BannerInput = {
  state: ShellState;
  autonomyStatus: AutonomyStatus | null;
  updateVersion: string | null;
  rekeyKey: string | null;
};

const shownWhen: Record<BannerId, (input: BannerInput) => boolean> = {
  sidecarExit: ({ state }) => state.sidecarExit !== null,
  startFailure: ({ state }) => state.startFailure !== null,
  protectionStopped: ({ autonomyStatus }) =>
    autonomyStatus?.controllerStopped === true && autonomyStatus.globalStopped !== true,
  updateAvailable: ({ state, updateVersion }) => updateVersion !== null && !state.updateDismissed,
  walletLocked: ({ state }) => state.walletLocked,
  signInNeeded: ({ state }) => state.signInNeeded !== null && !state.walletLocked && !state.signInDismissed,
  rekeySwitch: ({ state, rekeyKey }) => rekeyKey !== null && !state.walletLocked && rekeyKey !== state.rekeyDismissedKey,
  outOfCredit: ({ state }) => state.outOfCredit,
  creditGuard: ({ state }) => state.creditGuardStopped,
};

export function visibleBanners(input: BannerInput): BannerId[] {
  return bannerOrder.filter((id) => shownWhen[id](input));
}

export type BannerActions = {
  restartRuntime: () => void;
  dismissStartFailure: () => void;
  resumeProtection: () => void;
  openUpdate: () => void;
  dismissUpdate: () => void;
  openUnlock: () => void;
  openSignIn: () => void;
  dismissSignIn: () => void;
  switchRekey: () => void;
  dismissRekey: () => void;
  addCredit: () => void;
};

type Tone = "danger" | "warning" | "accent";

const toneClasses: Record<Tone, string> = {
  danger: "border-l-danger bg-danger-weak",
  warning: "border-l-warn bg-warn-weak",
  accent: "border-l-accent bg-accent-weak",
};

function Banner({ tone, id, children }: { tone: Tone; id: BannerId; children: ReactNode }) {
  return (
    <div
      role={tone === "danger" ? "alert" : "status"}
      data-banner={id}
      className={mergeClasses(
        "flex w-full flex-wrap items-center gap-x-3 gap-y-1 border-b border-l-[3px] border-b-line px-4 py-2 text-[12.5px] text-text",
        toneClasses[tone],
      )}
    >
      {children}
    </div>
  );
}

function TextButton({ onClick, disabled, children }: { onClick: () => void; disabled?: boolean; children: ReactNode }) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      className={mergeClasses(bareButton, "font-medium text-text underline underline-offset-2 hover:bg-transparent hover:text-accent disabled:cursor-default disabled:opacity-60")}
    >
      {children}
    </button>
  );
}

export function ShellBanners({ input, actions }: { input: BannerInput; actions: BannerActions }) {
  const t = useTranslate();
  const { state } = input;
  const restartReason =
    state.runtimeRestartFailure?.kind === "browserRestart"
      ? t("shell.transport.noBrowserRestart")
      : state.runtimeRestartFailure?.message;

  const render: Record<BannerId, () => ReactNode> = {
    sidecarExit: () => (
      <Banner tone="danger" id="sidecarExit">
        <span>{t("shell.sidecarExit.stopped", { status: state.sidecarExit?.status ?? "" })}</span>
        <span>{t("shell.sidecarExit.orderNote")}</span>
        {state.sidecarExit?.logPath ? (
          <span className="font-mono text-[11.5px] text-text-2">{t("shell.sidecarExit.log", { path: state.sidecarExit.logPath })}</span>
        ) : null}
        <TextButton onClick={actions.restartRuntime} disabled={state.runtimeRestarting}>
          {state.runtimeRestarting ? t("shell.sidecarExit.restarting") : t("shell.sidecarExit.restart")}
        </TextButton>
        {restartReason !== undefined ? (
          <span className="text-danger">{t("shell.sidecarExit.restartFailed", { reason: restartReason })}</span>
        ) : null}
      </Banner>
    ),
    startFailure: () => (
      <Banner tone="danger" id="startFailure">
        <span>
          {t("shell.commandError.startFailed", {
            agentId: state.startFailure?.agentId ?? "",
            reason: state.startFailure?.reason ?? "",
          })}
        </span>
        <TextButton onClick={actions.dismissStartFailure}>{t("shell.banner.dismiss")}</TextButton>
      </Banner>
    ),
    protectionStopped: () => (
      <Banner tone="danger" id="protectionStopped">
        <span>{t("shell.protectionStopped.message")}</span>
        <TextButton onClick={actions.resumeProtection} disabled={state.protectionResumeBusy}>
          {state.protectionResumeBusy ? t("shell.protectionStopped.resuming") : t("shell.protectionStopped.resume")}
        </TextButton>
        {state.protectionResumeError !== null ? (
          <span className="text-danger">{t("shell.protectionStopped.resumeFailed", { reason: state.protectionResumeError })}</span>
        ) : null}
      </Banner>
    ),
    updateAvailable: () => (
      <Banner tone="accent" id="updateAvailable">
        <span>
          {t("shell.updateNotice.before")} <span className="font-mono">{input.updateVersion}</span> {t("shell.updateNotice.after")}
        </span>
        <TextButton onClick={actions.openUpdate}>{t("shell.updateNotice.update")}</TextButton>
        <TextButton onClick={actions.dismissUpdate}>{t("shell.banner.dismiss")}</TextButton>
      </Banner>
    ),
    walletLocked: () => (
      <Banner tone="warning" id="walletLocked">
        <span>{t("shell.walletLocked.message")}</span>
        <TextButton onClick={actions.openUnlock}>{t("shell.walletLocked.unlock")}</TextButton>
      </Banner>
    ),
    signInNeeded: () => (
      <Banner tone="accent" id="signInNeeded">
        <span>
          {state.signInNeeded === "other-wallet" ? t("shell.signInNeeded.otherWallet") : t("shell.signInNeeded.message")}
        </span>
        <TextButton onClick={actions.openSignIn}>{t("shell.signInNeeded.signIn")}</TextButton>
        <TextButton onClick={actions.dismissSignIn}>{t("shell.banner.dismiss")}</TextButton>
      </Banner>
    ),
    rekeySwitch: () => (
      <Banner tone="accent" id="rekeySwitch">
        <span>{t("shell.rekeySwitch.message")}</span>
        {state.rekeySwitchError !== null ? <span className="text-danger">{state.rekeySwitchError}</span> : null}
        <TextButton onClick={actions.switchRekey} disabled={state.rekeySwitchBusy}>
          {t("shell.rekeySwitch.action")}
        </TextButton>
        <TextButton onClick={actions.dismissRekey}>{t("shell.banner.dismiss")}</TextButton>
      </Banner>
    ),
    outOfCredit: () => (
      <Banner tone="warning" id="outOfCredit">
        <span>{t("shell.outOfCredit.message")}</span>
        <TextButton onClick={actions.addCredit}>{t("shell.outOfCredit.addCredit")}</TextButton>
      </Banner>
    ),
    creditGuard: () => (
      <Banner tone="warning" id="creditGuard">
        <span>{t("shell.creditGuard.stopped")}</span>
      </Banner>
    ),
  };

  const shown = visibleBanners(input);
  if (shown.length === 0) return null;
  return (
    <div className="shrink-0">
      {shown.map((id) => (
        <div key={id}>{render[id]()}</div>
      ))}
    </div>
  );
}
