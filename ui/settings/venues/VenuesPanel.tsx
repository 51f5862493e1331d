// The venue panel: the network and base-URL override the runtime trades predict.fun on, its write-only
// API key, and the trading wallets mounted on that venue.

import { useEffect, useState } from "react";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import { useTranslate } from "../../kit/i18n";
import { usePolling } from "../../kit/usePolling";
import { SectionHeading } from "../../kit/widgets";
import { Card, errorText, fieldClass, labelClass, useRequestTurns } from "../kit/panelKit";

export type PredictFunConfig = { network: string; baseUrl: string; hasApiKey: boolean };
export type PredictFunWallet = { walletIndex: number; agentIds?: string[]; address?: string };
export type PredictFunStatus = { wallets: PredictFunWallet[] };

export const venueStatusPollMs = 10_000;
const networks = ["mainnet", "testnet"] as const;

export function VenuesPanel({ client }: { client: SidecarClient }) {
  const t = useTranslate();
  const turns = useRequestTurns();
  const [config, setConfig] = useState<PredictFunConfig | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [network, setNetwork] = useState("mainnet");
  const [override, setOverride] = useState("");
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);
  const [apiKey, setApiKey] = useState("");
  const [keyBusy, setKeyBusy] = useState(false);
  const [keyError, setKeyError] = useState<string | null>(null);
  const [keyResult, setKeyResult] = useState<"stored" | "cleared" | null>(null);
  // A failed status call counts as no status, not as an error.
  const status = usePolling(() => client.predictFunStatus().catch(() => null) as Promise<PredictFunStatus | null>, venueStatusPollMs);

  useEffect(() => {
    const fresh = turns.begin("load");
    client.getPredictFunConfig().then(
      (answer) => {
        if (!fresh()) return;
        const loaded = answer as unknown as PredictFunConfig;
        setConfig(loaded);
        setNetwork(loaded.network);
      },
      (failure: unknown) => {
        if (fresh()) setLoadError(errorText(failure));
      },
    );
  }, [client, turns]);

  if (loadError !== null) return <p className="m-0 text-[13px] text-danger">{t("settings.venues.unavailable", { error: loadError })}</p>;

  const save = async () => {
    const fresh = turns.begin("save");
    setSaving(true);
    setSaveError(null);
    setSaved(false);
    try {
      const answer = (await client.setPredictFunConfig({ network, baseUrl: override.trim() })) as PredictFunConfig;
      if (!fresh()) return;
      setConfig(answer);
      setNetwork(answer.network);
      setOverride("");
      setSaved(true);
    } catch (failure) {
      if (!fresh()) return;
      setSaveError(errorText(failure));
    }
    setSaving(false);
  };

  const sendKey = async (value: string) => {
    const fresh = turns.begin("key");
    setKeyBusy(true);
    setKeyError(null);
    setKeyResult(null);
    try {
      const answer = (await client.setPredictFunConfig({ apiKey: value })) as PredictFunConfig;
      if (!fresh()) return;
      setConfig(answer);
      setApiKey("");
      setKeyResult(value === "" ? "cleared" : "stored");
    } catch (failure) {
      if (!fresh()) return;
      setKeyError(errorText(failure));
    }
    setKeyBusy(false);
  };

  const wallets = status.data?.wallets;
  return (
    <div className="max-w-[560px]">
      <SectionHeading>predict.fun</SectionHeading>
      <Card className="flex flex-col gap-3">
        <div className="flex flex-wrap items-end gap-2">
          <label className={labelClass}>
            {t("settings.venues.networkLabel")}
            <select className={fieldClass} value={network} onChange={(e) => setNetwork(e.target.value)}>
              {networks.map((n) => (
                <option key={n} value={n}>
                  {n}
                </option>
              ))}
            </select>
          </label>
          <label className={`${labelClass} min-w-[220px] flex-1`}>
            {t("settings.venues.baseUrlLabel")}
            <input className={fieldClass} value={override} placeholder={config?.baseUrl ?? ""} onChange={(e) => setOverride(e.target.value)} />
          </label>
          <button type="button" className="primary" disabled={saving || config === null} onClick={() => void save()}>
            {saving ? t("common.saving") : t("common.save")}
          </button>
        </div>
        <p className="m-0 text-[12px] text-muted">
          {t("settings.venues.effectiveUrlBefore")} <span className="font-mono">{config?.baseUrl ?? "—"}</span>
        </p>
        {saved ? <p className="m-0 text-[13px] text-ok">{t("common.saved")}</p> : null}
        {saveError ? <p className="m-0 text-[13px] text-danger">{saveError}</p> : null}

        <div className="flex flex-col gap-2 border-t border-line pt-3">
          <p className="m-0 text-[13px] text-text">
            {t("settings.venues.apiKeyLabel")}{" "}
            {config === null ? (
              "—"
            ) : config.hasApiKey ? (
              <strong className="text-ok">{t("settings.venues.apiKeyStored")}</strong>
            ) : (
              <strong className="text-warn">{t("settings.venues.apiKeyNotSet")}</strong>
            )}
          </p>
          <p className="m-0 text-[12px] text-muted">{t("settings.venues.apiKeyHint")}</p>
          <div className="flex flex-wrap gap-2">
            <input
              type="password"
              autoComplete="off"
              className={`${fieldClass} min-w-[220px] flex-1`}
              value={apiKey}
              placeholder={t("settings.venues.apiKeyInputLabel")}
              aria-label={t("settings.venues.apiKeyInputLabel")}
              onChange={(e) => setApiKey(e.target.value)}
            />
            <button type="button" className="primary" disabled={keyBusy || apiKey.trim() === ""} onClick={() => void sendKey(apiKey.trim())}>
              {t("settings.venues.setKey")}
            </button>
            <button type="button" disabled={keyBusy || config === null || !config.hasApiKey} onClick={() => void sendKey("")}>
              {t("settings.venues.clear")}
            </button>
          </div>
          {keyResult ? (
            <p className="m-0 text-[13px] text-ok">{keyResult === "cleared" ? t("settings.venues.keyCleared") : t("settings.venues.keyStoredNote")}</p>
          ) : null}
          {keyError ? <p className="m-0 text-[13px] text-danger">{keyError}</p> : null}
        </div>

        <div className="flex flex-col gap-1 border-t border-line pt-3">
          <p className="m-0 text-[13px] font-medium text-text">{t("settings.venues.tradingWallets")}</p>
          {!Array.isArray(wallets) ? (
            <p className="m-0 text-[12px] text-muted">{t("settings.venues.walletsUnavailable")}</p>
          ) : wallets.length === 0 ? (
            <p className="m-0 text-[12px] text-muted">{t("settings.venues.noAgentYet")}</p>
          ) : (
            wallets.map((w) => (
              <p key={w.walletIndex} className="m-0 break-all font-mono text-[12px] text-text-2">
                {t("settings.venues.walletRow", {
                  index: w.walletIndex,
                  agents: w.agentIds && w.agentIds.length > 0 ? w.agentIds.join(",") : t("settings.venues.unassigned"),
                  address: w.address ?? t("settings.venues.locked"),
                })}
              </p>
            ))
          )}
        </div>
      </Card>
    </div>
  );
}
