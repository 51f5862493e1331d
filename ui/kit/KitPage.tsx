import { useState } from "react";
import { setUiScale, uiScaleOptions, useAppearance } from "./appearance";
import { ConfirmDialog } from "./dialogs";
import { formatCredits, formatDateTime, formatProbability, formatRelativeTime, formatSignedUsd, formatUsd } from "./format";
import { LanguageMenu, useTranslate } from "./i18n";
import { toggledThemePref, useTheme } from "./theme";
import {
  AddressRow,
  DateRangePicker,
  EmptyState,
  fnv1a32,
  HeartbeatLine,
  IdenticonAvatar,
  ListSkeleton,
  MarketLink,
  Pager,
  paginate,
  SectionHeading,
  SectionSkeleton,
  SegmentedControl,
  StatTile,
  StatusPill,
  tabPanelProps,
  Tabs,
  ToneBadge,
  VenueChip,
  type DayRange,
} from "./widgets";

// Sample data for the kit only; the texts of real views come from the catalogues.
const rows = Array.from({ length: 47 }, (_, i) => `row ${i + 1}`);
const kitNow = Date.now();

function Card({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="rounded-[14px] border border-line bg-surface p-4 shadow-card">
      <SectionHeading>{title}</SectionHeading>
      <div className="flex flex-col gap-3">{children}</div>
    </section>
  );
}

export function KitPage() {
  const t = useTranslate();
  const { resolved, setPref } = useTheme();
  const appearance = useAppearance();
  const [segment, setSegment] = useState("open");
  const [tab, setTab] = useState("overview");
  const [page, setPage] = useState(0);
  const [range, setRange] = useState<DayRange | null>(null);
  const [confirmOpen, setConfirmOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [active, setActive] = useState(true);
  const shown = paginate(rows, page);

  return (
    <main className="min-h-full bg-bg p-6 text-text" style={{ backgroundImage: "var(--deco)" }}>
      <header className="mb-5 flex items-center gap-3">
        <h1 className="text-[20px]">UI kit</h1>
        <div className="ml-auto flex items-center gap-2">
          <button type="button" data-testid="theme-toggle" onClick={() => setPref(toggledThemePref(resolved))}>
            {resolved}
          </button>
          <LanguageMenu variant="toolbar" />
        </div>
      </header>

      <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
        <Card title="Buttons and pills">
          <div className="flex flex-wrap gap-2">
            <button type="button">{t("common.refresh")}</button>
            <button type="button" className="primary">
              {t("common.save")}
            </button>
            <button type="button" className="danger">
              {t("common.close")}
            </button>
            <button type="button" className="allow">
              Approve
            </button>
            <button type="button" className="deny">
              Reject
            </button>
          </div>
          <div className="flex flex-wrap items-center gap-2">
            <StatusPill kind="code">0x1f…a9</StatusPill>
            <StatusPill kind="ok">running</StatusPill>
            <StatusPill kind="warn">stopped</StatusPill>
            <StatusPill kind="error">failed</StatusPill>
            <StatusPill kind="muted">idle</StatusPill>
            <ToneBadge tone="ok" hint="Healthy">ok</ToneBadge>
            <ToneBadge tone="warn">warn</ToneBadge>
            <ToneBadge tone="danger">danger</ToneBadge>
            <ToneBadge tone="muted">muted</ToneBadge>
            <VenueChip venue="paper" />
            <VenueChip venue="polymarket" />
            <VenueChip venue="predictfun" />
          </div>
          <SegmentedControl
            value={segment}
            onChange={setSegment}
            tabs={[
              { id: "open", label: "Open", count: 4 },
              { id: "failed", label: "Failed", count: 2, tone: "warn", hint: "Orders that failed" },
              { id: "venue", label: "Venue", countUnknown: true },
            ]}
          />
        </Card>

        <Card title="Figures">
          <div className="grid grid-cols-3 gap-2">
            <StatTile label="Balance" value={formatUsd(1234.5)} sub={`${formatCredits(1_234_567)} credits`} hint="Funds held by the wallet" />
            <StatTile label="Profit" value={formatSignedUsd(42.25)} tone="ok" sub={formatRelativeTime(kitNow - 90_000)} />
            <StatTile label="Chance" value={formatProbability(0.004)} tone="warn" sub={formatDateTime(kitNow)} />
          </div>
          <div className="flex items-center gap-3 text-ok">
            <HeartbeatLine active={active} seed={fnv1a32("agent-kit")} ariaLabel="heartbeat" />
            <button type="button" onClick={() => setActive((a) => !a)}>
              {active ? "pause" : "run"}
            </button>
            <IdenticonAvatar seed="abc" />
            <IdenticonAvatar seed="0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed" size={24} />
          </div>
        </Card>

        <Card title="Tabs and paging">
          <Tabs
            group="run-sections"
            active={tab}
            onSelect={setTab}
            tabs={[
              { id: "overview", label: "Overview" },
              { id: "orders", label: "Orders", count: 12 },
              { id: "approvals", label: "Approvals", count: 2, alert: true },
            ]}
          />
          <div {...tabPanelProps("run-sections", tab)} className="text-text-2">
            {shown.rows.slice(0, 3).join(", ")} …
          </div>
          <Pager page={shown.page} pageCount={shown.pageCount} onPage={setPage} />
          <DateRangePicker value={range} onChange={setRange} />
        </Card>

        <Card title="Links and addresses">
          <MarketLink marketId="m-1" question="Will it rain in Hanoi tomorrow?" slug="rain-hanoi" venue="polymarket" />
          <MarketLink marketId="m-2" eventTitle="Election 2026" shortTitle="Candidate A" slug="election-2026" />
          <MarketLink marketId={"predict-market-".repeat(4)} venue="predictfun" slug="x" />
          <AddressRow label="Wallet 0" value="0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed" />
          <AddressRow label="Deposit" value="0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed" stacked />
        </Card>

        <Card title="Loading and empty">
          <ListSkeleton />
          <SectionSkeleton sections={1} />
          <EmptyState>No venue activity on this wallet yet.</EmptyState>
        </Card>

        <Card title="Dialogs and appearance">
          <div className="flex flex-wrap gap-2">
            <button type="button" onClick={() => setConfirmOpen(true)}>
              Open confirm
            </button>
            {uiScaleOptions.map((option) => (
              <button
                key={option.id}
                type="button"
                aria-pressed={appearance.scale === option.id}
                className={appearance.scale === option.id ? "primary" : undefined}
                onClick={() => setUiScale(option.id)}
              >
                {t(option.labelKey)}
              </button>
            ))}
          </div>
          <div className="relative h-16 overflow-hidden rounded-md">
            <LanguageMenu className="absolute left-2 top-2" />
          </div>
        </Card>
      </div>

      <ConfirmDialog
        open={confirmOpen}
        title="Stop all agents"
        confirmLabel="Stop all"
        danger
        busy={busy}
        onCancel={() => setConfirmOpen(false)}
        onConfirm={() => {
          setBusy(true);
          setTimeout(() => {
            setBusy(false);
            setConfirmOpen(false);
          }, 600);
        }}
      >
        Every running agent stops at once; open orders stay on the venue.
      </ConfirmDialog>
    </main>
  );
}
