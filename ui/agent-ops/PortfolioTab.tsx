// The Portfolio tab: a live agent's funds on its venue, then what the agent holds, as the positions its
// wallet holds now or as per-market cash flows. Both sub-panels stay mounted so each keeps polling and
// keeps its state while the other is shown.

import { useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig } from "../runtime-client/types";
import { useTranslate, keyGroup } from "../kit/i18n";
import { SectionHeading, SegmentedControl } from "../kit/widgets";
import { EarningsTab } from "./EarningsTab";
import { PositionsList } from "./PositionsList";
import type { RunFocus } from "./runFocus";
import { VenueFunds } from "./VenueFunds";

const k = keyGroup("agentRun.portfolio");

type Holdings = "positions" | "earnings";

export type PortfolioTabProps = {
  agent: AgentConfig;
  client: SidecarClient;
  onViewTrace?: (runId: string, focus?: RunFocus) => void;
};

export function PortfolioTab({ agent, client, onViewTrace }: PortfolioTabProps) {
  const t = useTranslate();
  const [holdings, setHoldings] = useState<Holdings>("positions");
  return (
    <div className="flex flex-col">
      {agent.venue !== "paper" ? (
        <>
          <SectionHeading>{t(k("fundsHeading"))}</SectionHeading>
          <VenueFunds agent={agent} client={client} />
        </>
      ) : null}
      <SectionHeading>{t(k("holdingsHeading"))}</SectionHeading>
      <SegmentedControl
        value={holdings}
        onChange={(id) => setHoldings(id as Holdings)}
        tabs={[
          { id: "positions", label: t(k("positionsTabLabel")), hint: t(k("positionsTabHint")) },
          { id: "earnings", label: t(k("earningsTabLabel")), hint: t(k("earningsTabHint")) },
        ]}
      />
      <div className="mt-3" hidden={holdings !== "positions"}>
        <PositionsList client={client} agentId={agent.agentId} walletIndex={agent.walletIndex} {...(onViewTrace ? { onViewTrace } : {})} />
      </div>
      <div className="mt-3" hidden={holdings !== "earnings"}>
        <EarningsTab client={client} agentId={agent.agentId} {...(onViewTrace ? { onViewTrace } : {})} />
      </div>
    </div>
  );
}
