// The Orders tab: what the venue says is still resting on its book (each can still spend money), kept
// apart from the application's own record of every order decision, paged by the runtime and filtered
// by state and by a date window.

import { useRef, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { formatShortDate } from "../kit/format";
import { useTranslate, type TranslateFn, keyGroup, pluralGroup } from "../kit/i18n";
import { usePolling } from "../kit/usePolling";
import {
  DateRangePicker,
  dayStartMs,
  EmptyState,
  HelpTip,
  ListSkeleton,
  mergeClasses,
  Pager,
  paginate,
  SegmentedControl,
  type DayRange,
} from "../kit/widgets";
import { OpenOrderRow } from "./OpenOrderRow";
import {
  historyCount,
  historyEmpty,
  historyPageCount,
  orderStateFilters,
  ordersPollMs,
  readOrders,
  receiptsByVenueOrderId,
  sortOpenOrders,
  type OrdersAnswer,
  type OrderStateFilter,
} from "./ordersData";
import { receiptKey } from "./receiptFacts";
import { ReceiptRow } from "./ReceiptRow";

const k = keyGroup("agentRun.orders");
const plural = pluralGroup("agentRun.orders");

type SubTab = "open" | "history";

/** The history page belongs to one agent, filter and window; any change of them starts at page 0. */
type HistoryPosition = { agentId: string; filter: OrderStateFilter; window: DayRange | null; page: number };

export function OrdersTab({ client, agentId }: { client: SidecarClient; agentId: string }) {
  const t = useTranslate();
  const [subTab, setSubTab] = useState<SubTab>("open");
  const [openPage, setOpenPage] = useState(0);
  const [position, setPosition] = useState<HistoryPosition>({ agentId, filter: "all", window: null, page: 0 });
  const current = position.agentId === agentId ? position : { agentId, filter: "all" as const, window: null, page: 0 };
  const { filter, window, page } = current;
  const stopMark = useRef<{ agentId: string | null }>({ agentId: null });

  const poll = usePolling<OrdersAnswer>(
    () => readOrders(client, { agentId, filter, window, page }, stopMark.current),
    ordersPollMs,
    [client, agentId, filter, window?.from, window?.to, page],
  );
  const data = poll.data;
  const loading = data === null && poll.error === null;

  const open = data ? paginate(sortOpenOrders(data.open), openPage) : null;
  const placedBy = data ? receiptsByVenueOrderId(data.receipts) : new Map();
  const openFailed = data?.openError ?? null;

  const choose = (next: Partial<Pick<HistoryPosition, "filter" | "window">>) => setPosition({ ...current, ...next, page: 0 });

  return (
    <div className="flex flex-col gap-3">
      {poll.error ? <p className="m-0 text-danger">{poll.error}</p> : null}
      <SegmentedControl
        value={subTab}
        onChange={(id) => setSubTab(id as SubTab)}
        tabs={[
          {
            id: "open",
            label: t(k("openOrdersTab")),
            tone: "warn",
            ...(data
              ? openFailed !== null
                ? { countUnknown: true, hint: t(k("openOrdersUnreadableHint"), { error: openFailed }) }
                : { count: data.open.length }
              : {}),
          },
          { id: "history", label: t(k("orderHistoryTab")), ...(data ? { count: data.page.total } : {}) },
        ]}
      />

      {subTab === "open" ? (
        <div className="flex flex-col gap-2">
          <div className="flex justify-end">
            <HelpTip text={t(k("openIntro"))} />
          </div>
          {openFailed !== null ? <p className="m-0 text-[13px] text-warn">{t(k("openUnreadableWarning"), { error: openFailed })}</p> : null}
          {loading ? (
            <ListSkeleton rows={2} />
          ) : open === null ? null : open.rows.length === 0 ? (
            <EmptyState>{t(openFailed !== null ? k("openEmptyUnreadable") : k("openEmptyNone"))}</EmptyState>
          ) : (
            <>
              <ul className="m-0 flex list-none flex-col gap-2 p-0">
                {open.rows.map((order) => (
                  <OpenOrderRow key={order.orderId} order={order} placed={placedBy.get(order.orderId)} />
                ))}
              </ul>
              <Pager page={open.page} pageCount={open.pageCount} onPage={setOpenPage} />
            </>
          )}
        </div>
      ) : (
        <div className="flex flex-col gap-2">
          <div className="flex flex-wrap items-center justify-between gap-2">
            <div className="flex flex-wrap gap-1.5">
              {orderStateFilters.map((id) => {
                const selected = id === filter;
                return (
                  <button
                    key={id}
                    type="button"
                    aria-pressed={selected}
                    title={t(k(`${id}FilterHint`))}
                    onClick={() => choose({ filter: id })}
                    className={mergeClasses(
                      "inline-flex items-center gap-1.5 rounded-full border px-3 py-0.5 text-[13px] shadow-none",
                      selected ? "border-accent bg-accent-weak text-accent hover:bg-accent-weak" : "border-line bg-surface text-text-2",
                    )}
                  >
                    {t(k(`${id}Filter`))}
                    {data ? <span className="font-mono tabular-nums">{historyCount(data.page, id)}</span> : null}
                  </button>
                );
              })}
            </div>
            <div className="flex items-center gap-1">
              <DateRangePicker value={window} onChange={(range) => choose({ window: range })} />
              <HelpTip text={t(k("historyIntro"))} />
            </div>
          </div>
          {loading ? (
            <ListSkeleton rows={3} />
          ) : data === null ? null : data.page.rows.length === 0 ? (
            <EmptyState>{historyEmptyText(t, data, filter, window)}</EmptyState>
          ) : (
            <>
              <ul className="m-0 flex list-none flex-col gap-2 p-0">
                {data.page.rows.map((receipt) => {
                  const status = receipt.venueOrderId ? data.statuses[receipt.venueOrderId] : undefined;
                  return <ReceiptRow key={receiptKey(receipt)} receipt={receipt} {...(status ? { venueOutcome: status } : {})} />;
                })}
              </ul>
              <Pager
                page={page}
                pageCount={historyPageCount(data.page, filter)}
                onPage={(next) => setPosition({ ...current, page: next })}
              />
            </>
          )}
        </div>
      )}
    </div>
  );
}

function historyEmptyText(
  t: TranslateFn,
  data: OrdersAnswer,
  filter: OrderStateFilter,
  window: DayRange | null,
): string {
  const empty = historyEmpty(data, filter, window !== null);
  if (empty.kind === "window" && window) {
    const range = `${formatShortDate(dayStartMs(window.from))} – ${formatShortDate(dayStartMs(window.to))}`;
    return t(k("historyEmptyWindow"), { range });
  }
  if (empty.kind === "filtered") {
    return t(plural("historyEmptyFiltered", empty.n), { filter: empty.filter, n: empty.n });
  }
  return t(k("historyEmptyNone"));
}
