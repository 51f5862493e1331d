// The model-providers panel: the pool of model credentials the runtime keeps, who uses each and what they
// spent, adding one by browser sign-in, device code or API key, the default and its model, and a test.

import { useCallback, useEffect, useRef, useState } from "react";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import type { AccountStatus, AgentConfig, LlmTestResult } from "../../runtime-client/types";
import { agentLabel } from "../../kit/format";
import { pluralGroup, useTranslate } from "../../kit/i18n";
import { HelpTip, ListSkeleton, NameInText, SectionHeading, StatusPill, openExternal } from "../../kit/widgets";
import { Card, PanelTitle, errorText, fieldClass, labelClass, useRequestTurns } from "../kit/panelKit";
import { isMakerCredentialId, isMakerDefaultModel, makerProviderId } from "../makerModels";
import {
  compactTokenCount,
  credentialUsage,
  guessWire,
  type AgentUsageRow,
  type AuthPhase,
  type LlmCredential,
  type LlmProvider,
  type SignInChallenge,
  type WireFormat,
} from "./llmRecords";

export const authPollMs = 1_500;

type Notice = { tone: "ok" | "error"; text: string } | null;

export function LlmPanel({ client }: { client: SidecarClient }) {
  const t = useTranslate();
  const turns = useRequestTurns();
  const [credentials, setCredentials] = useState<LlmCredential[]>([]);
  const [providers, setProviders] = useState<LlmProvider[]>([]);
  const [agents, setAgents] = useState<AgentConfig[]>([]);
  const [usage, setUsage] = useState<AgentUsageRow[]>([]);
  const [account, setAccount] = useState<AccountStatus | null>(null);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [notice, setNotice] = useState<Notice>(null);
  const [editing, setEditing] = useState<string | null>(null);
  const [editModel, setEditModel] = useState("");
  const [formOpen, setFormOpen] = useState(false);
  const [providerId, setProviderId] = useState("");
  const [flow, setFlow] = useState<SignInChallenge | null>(null);
  const [key, setKey] = useState("");
  const [baseUrl, setBaseUrl] = useState("");
  const [wire, setWire] = useState<WireFormat>("openai");
  const [code, setCode] = useState("");
  const [phase, setPhase] = useState<string | null>(null);
  const [testing, setTesting] = useState(false);
  const [testResult, setTestResult] = useState<LlmTestResult | null>(null);

  const pollTimer = useRef<ReturnType<typeof setInterval> | null>(null);
  const firstLoadDone = useRef(false);
  const selectedProvider = useRef("");
  selectedProvider.current = providerId;
  const providersRef = useRef<LlmProvider[]>([]);
  providersRef.current = providers;
  /** The provider of the flow that was started last: its label is what a success reports. */
  const flowProviderId = useRef("");

  const stopPoll = useCallback(() => {
    if (pollTimer.current !== null) clearInterval(pollTimer.current);
    pollTimer.current = null;
  }, []);
  useEffect(() => stopPoll, [stopPoll]);

  const providerLabel = (id: string) => providersRef.current.find((p) => p.providerId === id)?.label ?? id;

  const chooseProvider = useCallback((id: string, list: readonly LlmProvider[]) => {
    setProviderId(id);
    const provider = list.find((p) => p.providerId === id);
    if (provider?.kind === "api_key") {
      const url = provider.baseURL ?? "";
      setBaseUrl(url);
      setWire(guessWire(url));
    }
  }, []);

  const load = useCallback(async () => {
    const fresh = turns.begin("load");
    try {
      const [list, providerList, agentList, rows, status] = await Promise.all([
        client.authList() as Promise<unknown> as Promise<LlmCredential[]>,
        client.authProviders() as Promise<LlmProvider[]>,
        client.getAgents(),
        (client.call("agent.usage", null) as Promise<AgentUsageRow[]>).catch(() => []),
        client.accountStatus().catch(() => null),
      ]);
      if (!fresh()) return;
      setCredentials(list);
      setProviders(providerList);
      setAgents(agentList.filter((a) => a.hidden !== true));
      setUsage(Array.isArray(rows) ? rows : []);
      setAccount(status);
      setLoadError(null);
      if (selectedProvider.current === "") {
        const initial = providerList.some((p) => p.providerId === makerProviderId) ? makerProviderId : (providerList[0]?.providerId ?? "");
        if (initial !== "") chooseProvider(initial, providerList);
      }
      if (!firstLoadDone.current) {
        firstLoadDone.current = true;
        if (list.length === 0) setFormOpen(true);
      }
    } catch (failure) {
      if (!fresh()) return;
      setLoadError(errorText(failure));
    }
    setLoading(false);
  }, [client, turns, chooseProvider]);

  useEffect(() => {
    void load();
  }, [load]);

  const closeForm = () => {
    setFlow(null);
    setFormOpen(false);
    setKey("");
    setCode("");
    setPhase(null);
  };

  const connected = (text: string) => {
    stopPoll();
    closeForm();
    setNotice({ tone: "ok", text });
    void load();
  };

  const pollOnce = async () => {
    let answer: AuthPhase;
    try {
      answer = (await client.authPoll()) as AuthPhase;
    } catch {
      return;
    }
    if (!turns.alive()) return;
    setPhase(answer.phase);
    if (answer.phase === "success") connected(t("settings.llm.connectedWithLabel", { label: providerLabel(flowProviderId.current) }));
    else if (answer.phase === "error") {
      stopPoll();
      setNotice({ tone: "error", text: answer.error ?? "" });
    }
  };

  const startSignIn = async () => {
    const provider = providers.find((p) => p.providerId === providerId);
    if (!provider) return;
    setNotice(null);
    let challenge: SignInChallenge;
    try {
      challenge = (await client.authBegin(provider.providerId, provider.kind === "device_code")) as SignInChallenge;
    } catch (failure) {
      if (turns.alive()) setNotice({ tone: "error", text: errorText(failure) });
      return;
    }
    if (!turns.alive()) return;
    flowProviderId.current = provider.providerId;
    setFlow(challenge);
    setPhase(null);
    if (challenge.kind === "oauth") openExternal(challenge.authorizeUrl);
    stopPoll();
    pollTimer.current = setInterval(() => void pollOnce(), authPollMs);
  };

  const submitCode = async () => {
    setNotice(null);
    try {
      const answer = (await client.authSubmitCode(code.trim())) as AuthPhase;
      if (!turns.alive()) return;
      setPhase(answer.phase);
      if (answer.phase === "success") connected(t("settings.llm.connected"));
      else if (answer.phase === "error") setNotice({ tone: "error", text: answer.error ?? "" });
    } catch (failure) {
      if (turns.alive()) setNotice({ tone: "error", text: errorText(failure) });
    }
  };

  const saveKey = async () => {
    setNotice(null);
    const id = providerId;
    const url = baseUrl.trim();
    try {
      await client.authSubmitApiKey(id, key.trim(), url === "" ? undefined : url, wire);
      if (turns.alive()) connected(t("settings.llm.connectedWithLabel", { label: providerLabel(id) }));
    } catch (failure) {
      if (turns.alive()) setNotice({ tone: "error", text: errorText(failure) });
    }
  };

  const cancelFlow = () => {
    if (flow) client.authCancel().catch(() => undefined);
    stopPoll();
    closeForm();
  };

  const changeProvider = (id: string) => {
    stopPoll();
    setFlow(null);
    setPhase(null);
    chooseProvider(id, providers);
  };

  const select = async (credId: string, model: string, switched: boolean) => {
    try {
      const list = (await client.authSelect(credId, model)) as LlmCredential[];
      if (!turns.alive()) return;
      setCredentials(list);
      if (switched) setNotice({ tone: "ok", text: t("settings.llm.defaultSwitched") });
    } catch (failure) {
      if (turns.alive()) setNotice({ tone: "error", text: errorText(failure) });
    }
  };

  const saveModel = async (credId: string) => {
    await select(credId, editModel.trim(), false);
    if (turns.alive()) setEditing(null);
  };

  const remove = async (credId: string) => {
    try {
      const list = (await client.authRemove(credId)) as LlmCredential[];
      if (turns.alive()) setCredentials(list);
    } catch (failure) {
      if (turns.alive()) setNotice({ tone: "error", text: errorText(failure) });
    }
  };

  const runTest = async () => {
    const fresh = turns.begin("test");
    setTesting(true);
    let result: LlmTestResult;
    try {
      result = await client.testLlm();
    } catch (failure) {
      result = { ok: false, providerId: "", model: "", latencyMs: 0, error: errorText(failure) };
    }
    if (!fresh()) return;
    setTestResult(result);
    setTesting(false);
  };

  const openEditor = (credential: LlmCredential) => {
    setNotice(null);
    setEditing(editing === credential.credId ? null : credential.credId);
    setEditModel(credential.model ?? "");
  };

  const selected = providers.find((p) => p.providerId === providerId);
  const kindText = (kind: string) =>
    kind === "oauth" ? t("settings.llm.authOauth") : kind === "device_code" ? t("settings.llm.authDeviceCode") : t("settings.llm.authApiKey");

  return (
    <div className="flex max-w-[760px] flex-col gap-2">
      <PanelTitle title={t("shell.nav.llm")} help={<HelpTip text={t("settings.llm.subtitle")} />} />
      {loadError ? <p className="m-0 text-[13px] text-danger">{loadError}</p> : null}
      {loading ? (
        <ListSkeleton rows={2} />
      ) : credentials.length > 0 ? (
        <>
          <SectionHeading hint={t("settings.llm.secretsNote")}>{t("settings.llm.connectedAccountsHeading")}</SectionHeading>
          {credentials.map((credential) => {
            const maker = isMakerCredentialId(credential.credId);
            const used = credentialUsage(credential.credId, agents, usage);
            return (
              <Card key={credential.credId} className="flex flex-col gap-2">
                <div className="flex flex-wrap items-start gap-3">
                  <div className="flex min-w-0 flex-1 flex-col gap-1">
                    <div className="flex flex-wrap items-center gap-1.5 text-[14px] font-medium text-text">
                      <bdi title={credential.label} className="min-w-0 max-w-full truncate">
                        {credential.label}
                      </bdi>
                      <StatusPill kind="muted">{kindText(credential.kind)}</StatusPill>
                      <StatePill credential={credential} maker={maker} account={account} />
                      {credential.active ? (
                        <span title={t("settings.llm.defaultTooltip")}>
                          <StatusPill kind="code">{t("settings.llm.badgeDefault")}</StatusPill>
                        </span>
                      ) : null}
                    </div>
                    <div className="flex flex-wrap items-center gap-x-2 text-[12px] text-muted">
                      <span className="font-mono">{credential.credId}</span>
                      <span>
                        {used.users.length > 0 ? (
                          <>
                            {t("settings.llm.usedByPrefix")}{" "}
                            {used.users.map((agent, i) => (
                              <span key={agent.agentId}>
                                {i > 0 ? ", " : null}
                                <NameInText name={agentLabel(agent)} className="font-mono" />
                                {!isMakerDefaultModel(agent.llm) && agent.llm?.model ? ` (${agent.llm.model})` : null}
                              </span>
                            ))}
                          </>
                        ) : (
                          t("settings.llm.noAgentUses")
                        )}
                      </span>
                      {used.calls > 0 ? (
                        <span title={t(pluralGroup("settings.llm")("tokensTooltip", used.calls), { calls: used.calls })}>
                          {t("settings.llm.tokensSummary", {
                            total: compactTokenCount(used.inputTokens + used.outputTokens),
                            tin: compactTokenCount(used.inputTokens),
                            tout: compactTokenCount(used.outputTokens),
                          })}
                        </span>
                      ) : null}
                    </div>
                  </div>
                  <div className="flex flex-wrap gap-1.5">
                    {!maker ? (
                      <button type="button" onClick={() => openEditor(credential)}>
                        {editing === credential.credId ? t("common.close") : t("settings.llm.edit")}
                      </button>
                    ) : null}
                    {!credential.active ? (
                      <>
                        <button type="button" onClick={() => void select(credential.credId, credential.model ?? "", true)}>
                          {t("settings.llm.makeDefault")}
                        </button>
                        <button type="button" className="danger" onClick={() => void remove(credential.credId)}>
                          {t("settings.llm.remove")}
                        </button>
                      </>
                    ) : null}
                  </div>
                </div>
                {!maker && editing === credential.credId ? (
                  <div className="flex flex-wrap items-end gap-2 border-t border-line pt-2">
                    <label className={labelClass}>
                      <span>
                        {t("settings.llm.modelFieldLabel")}
                        <HelpTip text={t("settings.llm.editHint")} />
                      </span>
                      <input
                        className={`${fieldClass} w-[260px]`}
                        value={editModel}
                        placeholder={t("settings.llm.modelPlaceholder")}
                        onChange={(e) => setEditModel(e.target.value)}
                      />
                    </label>
                    <button type="button" className="primary" onClick={() => void saveModel(credential.credId)}>
                      {t("common.save")}
                    </button>
                    <button type="button" onClick={() => setEditing(null)}>
                      {t("common.cancel")}
                    </button>
                  </div>
                ) : null}
              </Card>
            );
          })}
        </>
      ) : null}

      {formOpen ? (
        <>
          <SectionHeading>{t("settings.llm.addAccount")}</SectionHeading>
          <Card className="flex flex-col gap-3">
            <label className={labelClass}>
              {t("settings.llm.providerLabel")}
              <select className={`${fieldClass} max-w-[420px]`} value={providerId} onChange={(e) => changeProvider(e.target.value)}>
                {providers.map((p) => (
                  <option key={p.providerId} value={p.providerId}>
                    {`${p.label} (${kindText(p.kind)})`}
                  </option>
                ))}
              </select>
            </label>
            {selected?.kind === "api_key" ? (
              <KeyForm
                baseUrl={baseUrl}
                apiKey={key}
                wire={wire}
                onBaseUrl={(url) => {
                  setBaseUrl(url);
                  setWire(guessWire(url));
                }}
                onKey={setKey}
                onWire={setWire}
                onSave={() => void saveKey()}
                onCancel={cancelFlow}
              />
            ) : flow?.kind === "oauth" ? (
              <div className="flex flex-col gap-2 text-[13px] text-text-2">
                <p className="m-0">{t("settings.llm.oauthOpenUrl")}</p>
                <code className="select-all break-all rounded-[8px] bg-surface-2 px-2 py-1 font-mono text-[12px] text-text">{flow.authorizeUrl}</code>
                <p className="m-0">{t("settings.llm.oauthPasteCode")}</p>
                <div className="flex flex-wrap gap-2">
                  <input className={`${fieldClass} w-[300px]`} value={code} onChange={(e) => setCode(e.target.value)} aria-label={t("settings.llm.oauthPasteCode")} />
                  <button type="button" className="primary" disabled={code.trim() === ""} onClick={() => void submitCode()}>
                    {t("settings.llm.submit")}
                  </button>
                </div>
                <p className="m-0 text-muted">{phase === "exchanging" ? t("settings.llm.completingSignIn") : t("settings.llm.waitingCallback")}</p>
                <div>
                  <button type="button" onClick={cancelFlow}>
                    {t("common.cancel")}
                  </button>
                </div>
              </div>
            ) : flow?.kind === "device_code" ? (
              <div className="flex flex-col gap-2 text-[13px] text-text-2">
                <p className="m-0">{t("settings.llm.deviceCodeGoTo")}</p>
                <code className="select-all break-all font-mono text-[12px] text-text">{flow.verificationUrl}</code>
                <code className="font-mono text-[18px] font-semibold tracking-[2px] text-text">{flow.userCode}</code>
                <p className="m-0 text-muted">{t("settings.llm.waitingApproval")}</p>
                <div>
                  <button type="button" onClick={cancelFlow}>
                    {t("common.cancel")}
                  </button>
                </div>
              </div>
            ) : (
              <div className="flex gap-2">
                <button type="button" className="primary" disabled={!selected} onClick={() => void startSignIn()}>
                  {selected?.kind === "device_code" ? t("settings.llm.getDeviceCode") : t("settings.llm.openBrowserSignIn")}
                </button>
                <button type="button" onClick={() => setFormOpen(false)}>
                  {t("common.cancel")}
                </button>
              </div>
            )}
          </Card>
        </>
      ) : (
        <div className="mt-2 flex flex-col gap-2">
          <div className="flex gap-2">
            <button
              type="button"
              className="primary"
              onClick={() => {
                setNotice(null);
                setFormOpen(true);
              }}
            >
              {t("settings.llm.addAccount")}
            </button>
            <button type="button" disabled={testing} onClick={() => void runTest()}>
              {testing ? t("settings.llm.testing") : t("settings.llm.testConnectivity")}
            </button>
          </div>
          {testResult ? <TestResultLine result={testResult} /> : null}
        </div>
      )}
      {notice ? (
        <p role={notice.tone === "error" ? "alert" : "status"} className={`m-0 text-[13px] ${notice.tone === "error" ? "text-danger" : "text-ok"}`}>
          {notice.text}
        </p>
      ) : null}
    </div>
  );
}

function StatePill({ credential, maker, account }: { credential: LlmCredential; maker: boolean; account: AccountStatus | null }) {
  const t = useTranslate();
  if (maker && account?.signedIn === true) return <StatusPill kind="ok">{t("settings.llm.badgeSignedInWallet")}</StatusPill>;
  if (credential.signedIn) return <StatusPill kind="ok">{t("settings.llm.badgeSignedIn")}</StatusPill>;
  if (credential.hasApiKey) return <StatusPill kind="ok">{t("settings.llm.badgeKeyStored")}</StatusPill>;
  return <StatusPill kind="muted">{t("settings.llm.badgeNoKey")}</StatusPill>;
}

function KeyForm(props: {
  baseUrl: string;
  apiKey: string;
  wire: WireFormat;
  onBaseUrl: (url: string) => void;
  onKey: (key: string) => void;
  onWire: (wire: WireFormat) => void;
  onSave: () => void;
  onCancel: () => void;
}) {
  const t = useTranslate();
  return (
    <div className="flex flex-col gap-2">
      <label className={labelClass}>
        {t("settings.llm.baseUrlLabel")}
        <input
          className={`${fieldClass} max-w-[420px]`}
          value={props.baseUrl}
          placeholder={t("settings.llm.baseUrlPlaceholder")}
          onChange={(e) => props.onBaseUrl(e.target.value)}
        />
      </label>
      <label className={labelClass}>
        {t("settings.llm.apiKeyLabel")}
        <input
          type="password"
          autoComplete="off"
          className={`${fieldClass} max-w-[420px]`}
          value={props.apiKey}
          onChange={(e) => props.onKey(e.target.value)}
        />
      </label>
      <details className="text-[12px] text-text-2">
        <summary className="cursor-pointer">{t("settings.llm.wireFormatSummary")}</summary>
        <label className={`${labelClass} mt-1.5`}>
          {t("settings.llm.wireFormatLabel")}
          <select className={`${fieldClass} max-w-[240px]`} value={props.wire} onChange={(e) => props.onWire(e.target.value as WireFormat)}>
            <option value="openai">{t("settings.llm.wireOpenAI")}</option>
            <option value="anthropic">{t("settings.llm.wireAnthropic")}</option>
          </select>
        </label>
      </details>
      <div className="flex gap-2">
        <button type="button" className="primary" disabled={props.apiKey.trim() === ""} onClick={props.onSave}>
          {t("settings.llm.saveKey")}
        </button>
        <button type="button" onClick={props.onCancel}>
          {t("common.cancel")}
        </button>
      </div>
    </div>
  );
}

function TestResultLine({ result }: { result: LlmTestResult }) {
  const t = useTranslate();
  if (!result.ok) return <p className="m-0 text-[13px] text-danger">{result.error || t("settings.llm.testFailed")}</p>;
  return (
    <p className="m-0 text-[13px] text-ok">
      <span className="font-mono">
        {result.providerId} · {result.model}
      </span>{" "}
      {t("settings.llm.testResultReplied", { ms: result.latencyMs })}
      {result.reply !== undefined ? t("settings.llm.testResultReply", { reply: result.reply }) : null}
    </p>
  );
}
