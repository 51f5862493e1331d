// The work behind the first-run flow's buttons: making or importing the wallet, signing in with the codes
// and consents, and the first agent. Kept apart from the screen so each step can be scripted.

import {
  applyPaperFullAutoPreset,
  ensurePaperBaseUrl,
  nextAgentName,
  pickNextAgentSlot,
  registerPaperAccount,
  unlockStepFor,
} from "../../agent-config";
import { activateAgentRuntime, rememberUnlockPassphrase } from "../../runtime-client/activation";
import { evidenceSourceId } from "../../runtime-client/endpoints";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import type { AgentConfig, AuthAccount, SkillInfo, SourceInfo, WalletAssignment } from "../../runtime-client/types";
import { makerDefaultModel, makerProviderId } from "../../settings";
import type { CatalogKey } from "../../locales/catalogKey";

export type OnboardingMode = "create" | "import" | "restore";

/** A failure whose text is a catalogue key, shown in the current language. */
export class OnboardingError extends Error {
  constructor(readonly key: CatalogKey) {
    super(key);
    this.name = "OnboardingError";
  }
}

export const minPassphraseLength = 8;
export const maxAgents = 3;

export function checkPassphrase(passphrase: string, confirmation: string): void {
  if (passphrase.length < minPassphraseLength) throw new OnboardingError("account.onboarding.password.tooShort");
  if (passphrase !== confirmation) throw new OnboardingError("account.onboarding.password.mismatch");
}

/** The quiz answers read from the phrase itself: the word at each 1-based position, "" past the end. */
export function quizAnswersFromPhrase(mnemonic: string, positions: readonly number[]): Record<string, string> {
  const words = mnemonic.split(" ");
  const answers: Record<string, string> = {};
  for (const position of positions) answers[String(position)] = words[position - 1] ?? "";
  return answers;
}

export function collapsePhrase(mnemonic: string): string {
  return mnemonic.trim().replace(/\s+/g, " ");
}

type WalletClient = Pick<SidecarClient, "beginCreateWallet" | "completeWallet" | "importWalletDirect" | "unlockWallet">;

async function quietUnlock(client: Pick<SidecarClient, "unlockWallet">, passphrase: string): Promise<void> {
  try {
    await client.unlockWallet(passphrase, null);
  } catch {
    // The shell's locked-wallet banner offers the unlock later.
  }
}

export async function createWallet(client: WalletClient, passphrase: string, confirmation: string): Promise<void> {
  checkPassphrase(passphrase, confirmation);
  const begun = await client.beginCreateWallet();
  await client.completeWallet(quizAnswersFromPhrase(begun.mnemonic, begun.challenge.positions), passphrase);
  rememberUnlockPassphrase(passphrase);
  await quietUnlock(client, passphrase);
}

export async function importWallet(client: WalletClient, mnemonic: string, passphrase: string, confirmation: string): Promise<void> {
  checkPassphrase(passphrase, confirmation);
  const phrase = collapsePhrase(mnemonic);
  if (phrase === "") throw new OnboardingError("account.onboarding.password.noMnemonic");
  await client.importWalletDirect(phrase, passphrase);
  rememberUnlockPassphrase(passphrase);
  await quietUnlock(client, passphrase);
}

function makerCredential(accounts: readonly AuthAccount[]): AuthAccount | undefined {
  return accounts.find((account) => account.providerId === makerProviderId);
}

/** What CONTINUE has done so far in this flow; each step runs at most once. */
export type ContinueMarks = {
  signedIn: boolean;
  referral: null | "bound" | "already";
  redeemed: boolean;
};

export const initialMarks: ContinueMarks = { signedIn: false, referral: null, redeemed: false };

const refusalKeys: Partial<Record<string, CatalogKey>> = {
  not_found: "components.profileDialog.codeNotFound",
  self_invite: "components.profileDialog.selfInvite",
  invalid_code: "components.profileDialog.invalidCode",
};

/** A refusal the flow has no text for still says what was refused, with the runtime's reason. */
export class ReferralRefused extends Error {
  constructor(readonly reason: string) {
    super(reason);
    this.name = "ReferralRefused";
  }
}

type SignInClient = Pick<SidecarClient, "accountLogin" | "walletStatus" | "authList" | "authSelect" | "referralBind" | "accountRedeem">;

/**
 * Sign-in, invite binding and redemption, each once per flow: `marks` is updated in place as each
 * succeeds, so a press after a later failure skips what already happened.
 */
export async function signInWithCodes(client: SignInClient, marks: ContinueMarks, inviteCode: string, redeemCode: string): Promise<void> {
  if (!marks.signedIn) {
    try {
      await client.accountLogin();
    } catch (reason) {
      let locked = false;
      try {
        const status = await client.walletStatus();
        locked = status?.hasWallet === true && status.unlocked === false;
      } catch {
        // The login failure stands as it was.
      }
      if (locked) throw new OnboardingError("account.onboarding.redeem.walletLocked");
      throw reason;
    }
    const maker = makerCredential((await client.authList()) ?? []);
    if (maker) await client.authSelect(maker.credId, maker.model ?? makerDefaultModel);
    marks.signedIn = true;
  }
  const invite = inviteCode.trim();
  if (marks.referral === null && invite !== "") {
    const answer = await client.referralBind(invite);
    if (answer?.bound !== true) {
      const reason = String(answer?.reason ?? "");
      if (reason !== "already_bound") {
        const key = refusalKeys[reason];
        throw key ? new OnboardingError(key) : new ReferralRefused(reason);
      }
    }
    marks.referral = answer?.bound === true ? "bound" : "already";
  }
  const code = redeemCode.trim();
  if (!marks.redeemed && code !== "") {
    await client.accountRedeem(code);
    marks.redeemed = true;
  }
}

export type AgentView = "resume" | "restore" | "rec" | "custom";

export type OnboardingDraft = {
  draft: AgentConfig;
  view: AgentView;
  existingCount: number;
  restorable: WalletAssignment[];
  /** For the custom form. */
  accounts: AuthAccount[];
  skills: SkillInfo[];
  sources: SourceInfo[];
};

/** A new wallet drops the visible agents an earlier wallet left behind; an imported one keeps them all. */
export function keptAgents(agents: readonly AgentConfig[], mode: OnboardingMode): AgentConfig[] {
  return mode === "create" ? agents.filter((agent) => agent.hidden === true) : [...agents];
}

function visibleCount(agents: readonly AgentConfig[]): number {
  return agents.filter((agent) => agent.hidden !== true).length;
}

/** Deleted agents of this phrase: the latest record per agent, then the latest per wallet, not taken now. */
export function restorableAgents(assignments: readonly WalletAssignment[], kept: readonly AgentConfig[], seed: string): WalletAssignment[] {
  const perAgent = new Map<string, WalletAssignment>();
  for (const row of assignments) if (row.walletId?.toLowerCase() === seed) perAgent.set(row.agentId, row);
  const perWallet = new Map<number, WalletAssignment>();
  for (const row of perAgent.values()) {
    const held = perWallet.get(row.walletIndex);
    if (!held || Number(row.at) > Number(held.at)) perWallet.set(row.walletIndex, row);
  }
  const keptIds = new Set(kept.map((agent) => agent.agentId));
  const takenWallets = new Set(kept.filter((agent) => agent.hidden !== true).map((agent) => agent.walletIndex));
  return [...perWallet.values()].filter((row) => !keptIds.has(row.agentId) && !takenWallets.has(row.walletIndex));
}

type DraftClient = Pick<
  SidecarClient,
  "getAgents" | "getWalletAssignments" | "walletStatus" | "authList" | "listSkills" | "getSourcesConfig" | "agentTemplate"
>;

export async function onboardingAgentDraft(
  client: Pick<SidecarClient, "agentTemplate">,
  agentId: string,
  walletIndex: number,
  accounts: readonly AuthAccount[],
): Promise<AgentConfig> {
  const template = await client.agentTemplate(agentId, walletIndex, "paper");
  const preset = applyPaperFullAutoPreset(template);
  if (!preset.ok) throw new OnboardingError("account.onboarding.redeem.noStrategyBinding");
  const agent = preset.agent;
  const maker = makerCredential(accounts);
  if (maker) agent.llm = { credId: maker.credId, model: maker.model ?? makerDefaultModel };
  agent.research = { ...agent.research, sourceIds: [evidenceSourceId] };
  return agent;
}

export async function buildOnboardingDraft(client: DraftClient, mode: OnboardingMode): Promise<OnboardingDraft> {
  const kept = keptAgents((await client.getAgents()) ?? [], mode);
  const existingCount = visibleCount(kept);
  const assignments = (await client.getWalletAssignments()) ?? [];
  let seed: string | undefined;
  if (assignments.some((row) => row.walletId)) {
    const status = await client.walletStatus();
    const address = status?.wallets?.find((wallet) => wallet.walletIndex === 0)?.tradingAddress ?? status?.tradingAddress;
    seed = address ? address.toLowerCase() : undefined;
  }
  const restorable = mode === "import" && seed ? restorableAgents(assignments, kept, seed) : [];
  const view: AgentView = existingCount > 0 ? "resume" : restorable.length > 0 ? "restore" : "rec";
  const slot = pickNextAgentSlot(assignments, kept, seed);
  const [listed, library, configured] = await Promise.all([client.authList(), client.listSkills(), client.getSourcesConfig()]);
  const accounts = listed ?? [];
  const draft = await onboardingAgentDraft(client, slot.agentId, slot.walletIndex, accounts);
  draft.name = nextAgentName(kept);
  return { draft, view, existingCount, restorable, accounts, skills: library?.skills ?? [], sources: configured?.sources ?? [] };
}

type FirstAgentClient = Pick<
  SidecarClient,
  "getAgents" | "setAgents" | "getPaperConfig" | "setPaperConfig" | "unlockWallet" | "paperRegister"
>;

/** Writes the kept list and the draft, then starts it; activation and paper texts are not shown here. */
export async function createFirstAgent(client: FirstAgentClient, draft: AgentConfig | null, mode: OnboardingMode): Promise<void> {
  if (!draft) throw new OnboardingError("account.onboarding.agent.noDraft");
  const kept = keptAgents((await client.getAgents()) ?? [], mode);
  const result = await client.setAgents({ agents: [...kept, draft] });
  await ensurePaperBaseUrl(client);
  const warnings = await activateAgentRuntime(unlockStepFor(client), result?.activation ?? null);
  if (warnings.length === 0) await registerPaperAccount(client, draft.agentId);
}

type RestoreAgentsClient = FirstAgentClient & Pick<SidecarClient, "authList" | "agentTemplate" | "resumeAutonomy">;

/** Declares the deleted agents of this phrase again on the paper preset and resumes each. */
export async function restoreOnboardingAgents(client: RestoreAgentsClient, restorable: readonly WalletAssignment[]): Promise<void> {
  const declared = (await client.getAgents()) ?? [];
  const declaredIds = new Set(declared.map((agent) => agent.agentId));
  const accounts = (await client.authList()) ?? [];
  const drafts: AgentConfig[] = [];
  for (const row of restorable) {
    if (declaredIds.has(row.agentId)) continue;
    drafts.push(await onboardingAgentDraft(client, row.agentId, row.walletIndex, accounts));
  }
  const result = await client.setAgents({ agents: [...declared, ...drafts] });
  for (const row of restorable) await client.resumeAutonomy(row.agentId);
  await ensurePaperBaseUrl(client);
  const warnings = await activateAgentRuntime(unlockStepFor(client), result?.activation ?? null);
  if (warnings.length === 0) for (const row of restorable) await registerPaperAccount(client, row.agentId);
}
