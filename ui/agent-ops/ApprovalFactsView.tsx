// What an approval asks for, drawn inside the caller's card: the action and amount, the market, the
// outcome with limit price and estimate, and the agent's reasons. Nothing here is interactive.

import type { ApprovalFacts } from "../runtime-client/types";
import { formatAmount, formatProbability, formatUsd } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { asFiniteNumber, asText } from "./readers";

export function ApprovalFactsView({ facts }: { facts: ApprovalFacts }) {
  const t = useTranslate();
  const action = asText(facts.action);
  const sizeUsd = asFiniteNumber(facts.sizeUsd);
  const eventTitle = asText(facts.eventTitle);
  const question = asText(facts.question);
  const outcome = asText(facts.outcome);
  const limitPriceUsd = asFiniteNumber(facts.limitPriceUsd);
  const probability = asFiniteNumber(facts.probability);
  const rationale = asText(facts.rationale);
  const description = asText(facts.description);

  let priceLine: string | undefined;
  if (outcome !== undefined || probability !== undefined) {
    const head = [outcome?.toLowerCase(), limitPriceUsd !== undefined ? formatAmount(limitPriceUsd) : undefined]
      .filter((part) => part !== undefined)
      .join(" ");
    const estimate = probability !== undefined ? `${t("components2.approvalList.labelEst")} ${formatProbability(probability)}` : "";
    priceLine = head && estimate ? `${head} · ${estimate}` : head || estimate;
  }

  return (
    <>
      {action !== undefined || sizeUsd !== undefined ? (
        <div className="flex flex-wrap items-baseline gap-2">
          {action !== undefined ? <span className="font-semibold">{action}</span> : null}
          {sizeUsd !== undefined ? <span className="font-mono font-normal">{formatUsd(sizeUsd)}</span> : null}
        </div>
      ) : null}
      {eventTitle !== undefined && eventTitle !== question ? (
        <div title={eventTitle} className="truncate text-[12px] text-text-2">
          {eventTitle}
        </div>
      ) : null}
      {question !== undefined ? <div>{question}</div> : null}
      {priceLine !== undefined ? <div className="font-mono text-[12px] text-muted">{priceLine}</div> : null}
      {rationale !== undefined ? <p className="m-0 line-clamp-3 text-[13px] text-text-2">{rationale}</p> : null}
      {description !== undefined ? <p className="m-0 line-clamp-3 font-mono text-[12px] text-muted">{description}</p> : null}
    </>
  );
}
