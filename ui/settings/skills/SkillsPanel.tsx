// The skills panel: the maker's marketplace, install from a local folder, and the installed library with
// its global switches. Every install is a dry run, a confirmation, then the install pinned to the
// previewed name. Switches run one after another, so two quick ones never lose a change.

import { memo, useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import type { SidecarClient, SkillInstallRequest } from "../../runtime-client/sidecarClient";
import type { AgentConfig } from "../../runtime-client/types";
import { ConfirmDialog } from "../../kit/dialogs";
import { pluralGroup, useTranslate } from "../../kit/i18n";
import { dropBidiControls } from "../../kit/bidi";
import { truncateText } from "../../kit/format";
import { EmptyState, HelpTip, ListSkeleton, NameInText, nameInTextMaxChars, SectionHeading, StatusPill, WindowedList, type RowSlot } from "../../kit/widgets";
import { Card, IndeterminateBar, PanelTitle, errorText, fieldClass, linkButtonClass, useRequestTurns, useSerialQueue } from "../kit/panelKit";
import { InstallFromFolder } from "./InstallFromFolder";
import { marketplaceView, type MarketplaceSkill } from "./marketplace";
import {
  shortCommit,
  skillUsers,
  strategyHolders,
  switchedDisabled,
  type SkillInfo,
  type SkillInstallResult,
  type SkillLoadProblem,
} from "./skillRecords";

export type SkillsPanelProps = {
  client: SidecarClient;
  pendingInstallRef?: string;
  onInstallRefConsumed: () => void;
};

type Tab = "marketplace" | "add-source" | "installed";
type Notice = { kind: "error"; text: string } | { kind: "removed"; name: string } | null;

export function SkillsPanel({ client, pendingInstallRef, onInstallRefConsumed }: SkillsPanelProps) {
  const t = useTranslate();
  const turns = useRequestTurns();
  const enqueueSwitch = useSerialQueue();
  const [library, setLibrary] = useState<SkillInfo[]>([]);
  const [problems, setProblems] = useState<SkillLoadProblem[]>([]);
  const [agents, setAgents] = useState<AgentConfig[]>([]);
  const [loading, setLoading] = useState(true);
  const [notice, setNotice] = useState<Notice>(null);
  const [tab, setTab] = useState<Tab>("marketplace");
  const [catalogue, setCatalogue] = useState<MarketplaceSkill[] | null>(null);
  const [catalogueLoading, setCatalogueLoading] = useState(false);
  const [catalogueError, setCatalogueError] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [showAll, setShowAll] = useState(false);
  const [preview, setPreview] = useState<{ result: SkillInstallResult; request: SkillInstallRequest } | null>(null);
  const [overwrite, setOverwrite] = useState(false);
  const [installing, setInstalling] = useState(false);
  const [dialogError, setDialogError] = useState<string | undefined>(undefined);
  const [runningSlug, setRunningSlug] = useState<string | null>(null);
  const [rowError, setRowError] = useState<{ slug: string; text: string } | null>(null);
  const [installed, setInstalled] = useState<{ name: string; commit?: string } | null>(null);
  const [pendingReference, setPendingReference] = useState<SkillInfo | null>(null);
  const [pendingRemove, setPendingRemove] = useState<SkillInfo | null>(null);
  const [removing, setRemoving] = useState(false);
  const [removeError, setRemoveError] = useState<string | undefined>(undefined);

  const load = useCallback(async () => {
    const fresh = turns.begin("load");
    try {
      const [list, agentList] = await Promise.all([
        client.listSkills() as Promise<unknown> as Promise<{ skills: SkillInfo[]; problems?: SkillLoadProblem[] }>,
        client.getAgents(),
      ]);
      if (!fresh()) return;
      setLibrary(list.skills);
      setProblems(list.problems ?? []);
      setAgents(agentList.filter((a) => a.hidden !== true));
    } catch (failure) {
      if (!fresh()) return;
      setNotice({ kind: "error", text: errorText(failure) });
    }
    setLoading(false);
  }, [client, turns]);

  useEffect(() => {
    void load();
  }, [load]);

  const loadCatalogue = useCallback(async () => {
    const fresh = turns.begin("catalogue");
    setCatalogueLoading(true);
    setCatalogueError(null);
    setRowError(null);
    try {
      const answer = (await client.browseSkills()) as { items?: MarketplaceSkill[] };
      if (!fresh()) return;
      setCatalogue(Array.isArray(answer?.items) ? answer.items : []);
    } catch (failure) {
      if (!fresh()) return;
      setCatalogueError(errorText(failure));
    }
    setCatalogueLoading(false);
  }, [client, turns]);

  useEffect(() => {
    if (tab === "marketplace" && catalogue === null && !catalogueLoading && catalogueError === null) void loadCatalogue();
  }, [tab, catalogue, catalogueLoading, catalogueError, loadCatalogue]);

  useEffect(() => {
    if (pendingInstallRef === undefined || pendingInstallRef === "") return;
    onInstallRefConsumed();
    setTab("marketplace");
    setSearch(pendingInstallRef);
    setShowAll(true);
  }, [pendingInstallRef, onInstallRefConsumed]);

  const runSwitch = (name: string, enabled: boolean) =>
    enqueueSwitch(async () => {
      if (!turns.alive()) return;
      setNotice(null);
      try {
        const config = (await client.getSkillsConfig()) as { disabled?: string[] };
        await client.setSkillsConfig({ disabled: switchedDisabled(config.disabled ?? [], name, enabled) });
        await load();
      } catch (failure) {
        if (turns.alive()) setNotice({ kind: "error", text: errorText(failure) });
      }
    });

  const onSwitch = (skill: SkillInfo, enabled: boolean) => {
    if (!enabled && skill.reference === true) setPendingReference(skill);
    else void runSwitch(skill.name, enabled);
  };

  const runPreview = async (request: SkillInstallRequest, slug?: string) => {
    const fresh = turns.begin("preview");
    setNotice(null);
    setInstalled(null);
    setRowError(null);
    setDialogError(undefined);
    if (slug !== undefined) setRunningSlug(slug);
    try {
      const result = (await client.installSkill({ ...request, dryRun: true })) as SkillInstallResult;
      if (!fresh()) return;
      setPreview({ result, request });
      setOverwrite(false);
    } catch (failure) {
      if (!fresh()) return;
      const text = errorText(failure);
      if (slug !== undefined) setRowError({ slug, text });
      else setNotice({ kind: "error", text });
    }
    setRunningSlug(null);
  };

  const install = async () => {
    if (!preview) return;
    setNotice(null);
    setDialogError(undefined);
    setInstalling(true);
    try {
      const result = (await client.installSkill({
        ...preview.request,
        expectName: preview.result.name,
        ...(overwrite ? { force: true } : {}),
      })) as SkillInstallResult;
      if (!turns.alive()) return;
      setPreview(null);
      await load();
      if (!turns.alive()) return;
      setInstalled({ name: result.name, commit: shortCommit(result) });
    } catch (failure) {
      if (turns.alive()) setDialogError(errorText(failure));
    }
    if (turns.alive()) setInstalling(false);
  };

  const remove = async () => {
    if (!pendingRemove) return;
    const name = pendingRemove.name;
    setRemoving(true);
    setRemoveError(undefined);
    try {
      await client.removeSkill(name);
      if (!turns.alive()) return;
      setPendingRemove(null);
      await load();
      if (turns.alive()) setNotice({ kind: "removed", name });
    } catch (failure) {
      if (turns.alive()) setRemoveError(errorText(failure));
    }
    if (turns.alive()) setRemoving(false);
  };

  const libraryNames = useMemo(() => new Set(library.map((s) => s.name)), [library]);
  const installedNote = installed ? (
    <p className="m-0 text-[13px] text-ok">
      {t("screens.skills.installedSkillNote", { name: installed.name, suffix: installed.commit ? ` (${installed.commit})` : "" })}
    </p>
  ) : null;
  const tabButton = (id: Tab, label: string) => (
    <button type="button" className={tab === id ? "primary" : undefined} aria-pressed={tab === id} onClick={() => setTab(id)}>
      {label}
    </button>
  );

  return (
    <div className="flex max-w-[820px] flex-col gap-2">
      <PanelTitle title={t("shell.nav.skills")} help={<HelpTip text={t("screens.skills.subtitle")} />} />
      <div className="flex flex-wrap gap-1.5">
        {tabButton("marketplace", t("screens.skills.tabMarketplace"))}
        {tabButton("add-source", t("screens.skills.tabAdd"))}
        {tabButton("installed", `${t("screens.skills.installedTab")} ${loading ? "" : library.length}`.trimEnd())}
      </div>

      {tab === "marketplace" ? (
        <Marketplace
          catalogue={catalogue}
          loading={catalogueLoading}
          error={catalogueError}
          search={search}
          showAll={showAll}
          libraryNames={libraryNames}
          runningSlug={runningSlug}
          rowError={rowError}
          onSearch={setSearch}
          onShowAll={setShowAll}
          onRefresh={() => void loadCatalogue()}
          onInstall={(slug) => void runPreview({ source: "trevisk", ref: slug }, slug)}
          onManage={() => setTab("installed")}
          footer={installedNote}
        />
      ) : null}

      {tab === "add-source" ? (
        <>
          <InstallFromFolder onPreview={(request) => void runPreview(request)} />
          {installedNote}
        </>
      ) : null}

      {tab === "installed" ? (
        <>
          <SectionHeading hint={`${t("screens.skills.switchNote")} ${t("screens.skills.officialNote")}`}>{t("screens.skills.installedHeading")}</SectionHeading>
          {loading ? (
            <ListSkeleton rows={3} />
          ) : library.length === 0 ? (
            <EmptyState>{t("screens.skills.noSkillsLoaded")}</EmptyState>
          ) : (
            <WindowedList
              items={library}
              itemKey={skillKey}
              renderItem={(skill, _index, slot) => (
                <SkillRow
                  key={skill.name}
                  slot={slot}
                  skill={skill}
                  users={skillUsers(skill.name, agents).map((a) => a.agentId)}
                  onSwitch={(enabled) => onSwitch(skill, enabled)}
                  onRemove={() => {
                    setRemoveError(undefined);
                    setPendingRemove(skill);
                  }}
                />
              )}
              estimateSize={installedRowEstimate}
              gap={rowGap}
              restoreKey="skills-installed"
              className={listClass}
              aria-label={t("screens.skills.installedHeading")}
            />
          )}
          {problems.length > 0 ? (
            <details className="text-[12px] text-text-2">
              <summary className="cursor-pointer">{t(pluralGroup("screens.skills")("loaderProblems", problems.length), { n: problems.length })}</summary>
              <ul className="m-0 mt-1 flex list-none flex-col gap-1 p-0">
                {problems.map((p, i) => (
                  <li key={`${p.filePath}-${i}`}>
                    <span className="font-mono">{p.filePath}</span> — <span className="text-danger">{p.reason}</span>
                  </li>
                ))}
              </ul>
            </details>
          ) : null}
        </>
      ) : null}

      {notice ? (
        notice.kind === "error" ? (
          <p role="alert" className="m-0 text-[13px] text-danger">
            {notice.text}
          </p>
        ) : (
          <p role="status" className="m-0 text-[13px] text-ok">
            {t("screens.skills.removedSkillNote", { name: notice.name })}
          </p>
        )
      ) : null}

      <ConfirmDialog
        open={preview !== null}
        title={t("screens.skills.installDialogTitle", { name: preview?.result.name ?? "" })}
        confirmLabel={t("screens.skills.installConfirmLabel", { name: truncateText(preview?.result.name ?? "", buttonNameMaxChars) })}
        busy={installing}
        error={dialogError}
        onConfirm={() => void install()}
        onCancel={() => {
          setPreview(null);
          setDialogError(undefined);
        }}
      >
        {preview ? <InstallPreview result={preview.result} overwrite={overwrite} onOverwrite={setOverwrite} installing={installing} /> : null}
      </ConfirmDialog>

      <ConfirmDialog
        open={pendingReference !== null}
        title={t("screens.skills.disableReferenceDialogTitle", { name: pendingReference?.name ?? "" })}
        confirmLabel={t("screens.skills.disableReferenceConfirmLabel")}
        onConfirm={() => {
          const skill = pendingReference;
          setPendingReference(null);
          if (skill) void runSwitch(skill.name, false);
        }}
        onCancel={() => setPendingReference(null)}
      >
        <p className="m-0 text-[13px] text-text-2">{t("screens.skills.disableReferenceDialogBody")}</p>
        {pendingReference?.referenceCost ? (
          <p className="m-0 mt-2 text-[13px] text-warn">{t("screens.skills.disableReferenceDialogCost", { cost: pendingReference.referenceCost })}</p>
        ) : null}
      </ConfirmDialog>

      <ConfirmDialog
        open={pendingRemove !== null}
        danger
        title={t("screens.skills.removeDialogTitle", { name: pendingRemove?.name ?? "" })}
        confirmLabel={t("settings.llm.remove")}
        busy={removing}
        error={removeError}
        onConfirm={() => void remove()}
        onCancel={() => {
          setPendingRemove(null);
          setRemoveError(undefined);
        }}
      >
        <p className="m-0 text-[13px] text-text-2">{t("screens.skills.removeDialogBody")}</p>
        {pendingRemove ? <BoundWarning holders={strategyHolders(pendingRemove.name, agents).map((a) => a.agentId)} /> : null}
      </ConfirmDialog>
    </div>
  );
}

function BoundWarning({ holders }: { holders: string[] }) {
  const t = useTranslate();
  if (holders.length === 0) return null;
  const key = holders.length === 1 ? "screens.skills.boundWarning_one" : "screens.skills.boundWarning_other";
  return <p className="m-0 mt-2 text-[13px] text-danger">{t(key, { names: holders.join(", ") })}</p>;
}

function Marketplace(props: {
  catalogue: MarketplaceSkill[] | null;
  loading: boolean;
  error: string | null;
  search: string;
  showAll: boolean;
  libraryNames: Set<string>;
  runningSlug: string | null;
  rowError: { slug: string; text: string } | null;
  onSearch: (text: string) => void;
  onShowAll: (on: boolean) => void;
  onRefresh: () => void;
  onInstall: (slug: string) => void;
  onManage: () => void;
  footer: ReactNode;
}) {
  const t = useTranslate();
  const { catalogue } = props;
  // Worked out again only when what it depends on changes: a catalogue can hold many thousands of entries.
  const view = useMemo(() => (catalogue ? marketplaceView(catalogue, props.showAll, props.search) : null), [catalogue, props.showAll, props.search]);
  // The row being previewed and the row showing an error stay mounted, so their state is there on return.
  const keptRows = useMemo(
    () => [props.runningSlug, props.rowError?.slug].filter((slug): slug is string => slug !== null && slug !== undefined),
    [props.runningSlug, props.rowError?.slug],
  );
  const footer =
    view && view.hidden > 0 ? (
      <p className="m-0 text-[13px] text-muted">
        {view.hidden === 1 ? t("screens.skills.hiddenCount_one", { n: 1 }) : t("screens.skills.hiddenCount_other", { n: view.hidden })}{" "}
        <button type="button" className={linkButtonClass} onClick={() => props.onShowAll(true)}>
          {t("screens.skills.showAll")}
        </button>
      </p>
    ) : view?.showingUnrelated ? (
      <p className="m-0 text-[13px] text-muted">
        {t("screens.skills.showingFullCatalog")}{" "}
        <button type="button" className={linkButtonClass} onClick={() => props.onShowAll(false)}>
          {t("screens.skills.hideUnrelated")}
        </button>
      </p>
    ) : null;
  return (
    <div className="flex flex-col gap-2">
      <div className="mt-2 flex max-w-[560px] gap-2">
        <input
          type="search"
          className={`${fieldClass} min-w-0 flex-1`}
          value={props.search}
          placeholder={t("screens.skills.filterPlaceholder")}
          aria-label={t("screens.skills.filterPlaceholder")}
          onChange={(e) => props.onSearch(e.target.value)}
        />
        <button type="button" disabled={props.loading} onClick={props.onRefresh}>
          {props.loading ? t("common.loading") : t("common.refresh")}
        </button>
      </div>
      {props.error ? <p className="m-0 text-[13px] text-danger">{props.error}</p> : null}
      {!view ? (
        <p className="m-0 text-[13px] text-muted">{props.loading ? t("screens.skills.catalogLoadingLower") : t("screens.skills.catalogNotLoaded")}</p>
      ) : (
        <>
          {view.entries.length === 0 ? (
            <EmptyState>{view.baseEmpty ? t("screens.skills.noTradingSkills") : t("screens.skills.noSkillMatchesFilter")}</EmptyState>
          ) : (
            <WindowedList
              items={view.entries}
              itemKey={marketKey}
              renderItem={(item, _index, slot) => (
                <MarketRow
                  key={item.slug}
                  slot={slot}
                  item={item}
                  inLibrary={props.libraryNames.has(item.slug)}
                  running={props.runningSlug === item.slug}
                  anyRunning={props.runningSlug !== null}
                  error={props.rowError?.slug === item.slug ? props.rowError.text : undefined}
                  onInstall={props.onInstall}
                  onManage={props.onManage}
                />
              )}
              estimateSize={marketRowEstimate}
              gap={rowGap}
              keep={keptRows}
              restoreKey="skills-marketplace"
              className={listClass}
              aria-label={t("screens.skills.tabMarketplace")}
            />
          )}
          {footer}
        </>
      )}
      {props.footer}
      <p className="m-0 text-[12px] text-muted">
        {t("screens.skills.marketplaceNoteBefore")} <code className="font-mono">tavrelin skills browse</code> {t("screens.skills.anythingInstalledPrefix")}{" "}
        {t("screens.shared.userSkillGrantNote")}
      </p>
    </div>
  );
}

const listClass = "m-0 flex list-none flex-col gap-2 p-0";
/** Typical row heights and the gap between rows, before a row is measured. */
const marketRowEstimate = 84;
const installedRowEstimate = 112;
const rowGap = 8;

/** A name quoted on a button is cut shorter than in a sentence: the button sits beside Cancel. */
const buttonNameMaxChars = 32;

function marketKey(item: MarketplaceSkill): string {
  return item.slug;
}

function skillKey(skill: SkillInfo): string {
  return skill.name;
}

type MarketRowProps = {
  slot: RowSlot | undefined;
  item: MarketplaceSkill;
  inLibrary: boolean;
  running: boolean;
  anyRunning: boolean;
  error: string | undefined;
  onInstall: (slug: string) => void;
  onManage: () => void;
};

// Memoised: the list renders again on every scroll step, and a row whose props did not change is left be.
const MarketRow = memo(function MarketRow({ slot, item, inLibrary, running, anyRunning, error, onInstall, onManage }: MarketRowProps) {
  const t = useTranslate();
  return (
    <li {...slot}>
      <Card className="flex flex-col gap-2">
        <div className="flex items-start gap-3">
          <div className="min-w-0 flex-1">
            <div className="flex flex-wrap items-baseline gap-2">
              <bdi title={dropBidiControls(item.displayName ?? "")} className="min-w-0 max-w-full truncate text-[14px] font-medium text-text">
                {dropBidiControls(item.displayName ?? "")}
              </bdi>
              <bdi title={dropBidiControls(item.slug)} className="min-w-0 max-w-full truncate font-mono text-[12px] text-muted">
                {dropBidiControls(item.slug)}
              </bdi>
              {item.version ? <span className="text-[12px] text-muted">v{dropBidiControls(item.version)}</span> : null}
            </div>
            <p className="m-0 line-clamp-2 text-[13px] text-text-2 [overflow-wrap:anywhere]">
              <bdi>{dropBidiControls(item.summary ?? "")}</bdi>
            </p>
          </div>
          {inLibrary ? (
            <div className="flex items-center gap-2">
              <StatusPill kind="ok">{t("screens.skills.installedBadge")}</StatusPill>
              <button type="button" onClick={onManage}>
                {t("screens.skills.manageButton")}
              </button>
            </div>
          ) : (
            <button type="button" className="primary" disabled={anyRunning} onClick={() => onInstall(item.slug)}>
              {t("screens.skills.installButton")}
            </button>
          )}
        </div>
        {running ? (
          <div className="flex flex-col gap-1">
            <IndeterminateBar />
            <p className="m-0 text-[12px] text-muted">{t("screens.skills.installChecking")}</p>
          </div>
        ) : null}
        {error !== undefined ? <p className="m-0 text-[13px] text-danger">{error}</p> : null}
      </Card>
    </li>
  );
});

type SkillRowProps = { slot: RowSlot | undefined; skill: SkillInfo; users: string[]; onSwitch: (enabled: boolean) => void; onRemove: () => void };

function SkillRow({ slot, skill, users, onSwitch, onRemove }: SkillRowProps) {
  const t = useTranslate();
  const user = skill.source === "user";
  const name = dropBidiControls(skill.name);
  return (
    <li {...slot}>
      <Card className="flex items-start gap-3">
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <div className="flex flex-wrap items-center gap-1.5">
            <bdi title={name} className="min-w-0 max-w-full truncate font-mono text-[14px] text-text">
              {name}
            </bdi>
            {skill.strategy ? (
              <StatusPill kind="ok">{t("screens.skills.strategyBadge", { classes: (skill.strategy.venueClasses ?? []).join(", ") })}</StatusPill>
            ) : null}
            {skill.reference === true ? (
              <span title={t("screens.skills.referenceTooltip")}>
                <StatusPill kind="muted">{t("screens.skills.referenceBadge")}</StatusPill>
              </span>
            ) : null}
            <StatusPill kind="muted">{user ? t("screens.skills.userBadge") : t("screens.skills.officialBadge")}</StatusPill>
            <span className="text-[12px] text-muted">v{skill.version}</span>
            {users.length > 0 ? (
              <span title={users.join(", ")}>
                <StatusPill kind="ok">
                  {users.length === 1 ? t("screens.skills.usedByCount_one", { n: 1 }) : t("screens.skills.usedByCount_other", { n: users.length })}
                </StatusPill>
              </span>
            ) : (
              <span title={t("screens.skills.unusedTooltip")}>
                <StatusPill kind="muted">{t("screens.skills.unusedBadge")}</StatusPill>
              </span>
            )}
          </div>
          <p className="m-0 line-clamp-3 text-[13px] text-text-2 [overflow-wrap:anywhere]" title={dropBidiControls(skill.description ?? "")}>
            <bdi>{dropBidiControls(skill.description ?? "")}</bdi>
            {skill.eligible === false ? <span className="text-warn"> ({skill.ineligibleReason ?? ""})</span> : null}
          </p>
          {skill.strategyProblem ? (
            <p className="m-0 text-[12px] text-danger">
              {t("screens.skills.strategyProblemPrefix")} {skill.strategyProblem}
            </p>
          ) : null}
          <p className="m-0 font-mono text-[12px] text-muted">{user ? t("screens.skills.userInstalledLabel") : t("screens.skills.builtInReadOnlyLabel")}</p>
        </div>
        <div className="flex items-center gap-2">
          {user ? (
            <button type="button" className="danger" onClick={onRemove}>
              {t("settings.llm.remove")}
            </button>
          ) : null}
          <label className="flex items-center gap-1.5 text-[13px] text-text-2" title={t("screens.skills.globalEnableTooltip")}>
            <input type="checkbox" checked={skill.enabled} onChange={(e) => onSwitch(e.target.checked)} aria-label={`${t("screens.shared.enabledCheckboxLabel")} ${name}`} />
            {t("screens.shared.enabledCheckboxLabel")}
          </label>
        </div>
      </Card>
    </li>
  );
}

function InstallPreview({
  result,
  overwrite,
  onOverwrite,
  installing,
}: {
  result: SkillInstallResult;
  overwrite: boolean;
  onOverwrite: (on: boolean) => void;
  installing: boolean;
}) {
  const t = useTranslate();
  const warnings = result.warnings ?? [];
  return (
    <div className="flex flex-col gap-2 text-[13px] text-text-2">
      <p className="m-0">
        <NameInText name={dropBidiControls(result.name ?? "")} className="font-mono text-text" />{" "}
        {t("screens.skills.filesBytesSummary", { files: result.files ?? 0, bytes: result.totalBytes ?? 0 })}
      </p>
      <p className="m-0 text-warn">{t("screens.skills.userInstalledWarning")}</p>
      {warnings.length > 0 ? (
        <div>
          <p className="m-0">{t("screens.skills.scannerFindings", { n: warnings.length })}</p>
          <ul className="m-0 mt-1 flex list-none flex-col gap-0.5 p-0">
            {warnings.map((w, i) => (
              <li key={i} className="break-words font-mono text-[12px]">
                {w}
              </li>
            ))}
          </ul>
        </div>
      ) : null}
      {result.eligible === false ? (
        <p className="m-0 text-danger">
          {t("screens.skills.notEligibleToRun")}
          {result.ineligibleReason ? `: ${result.ineligibleReason}` : ""}
        </p>
      ) : null}
      {result.shadowsOfficial ? <p className="m-0 text-warn">{t("screens.skills.shadowsOfficialWarning")}</p> : null}
      {result.replacesUser ? <p className="m-0">{t("screens.skills.replacesUserNote")}</p> : null}
      {result.shadowsOfficial || result.replacesUser ? (
        <div>
          <label className="flex items-center gap-1.5 text-text">
            <input type="checkbox" checked={overwrite} onChange={(e) => onOverwrite(e.target.checked)} />
            {t("screens.skills.overwriteExistingLabel", { name: truncateText(result.name, nameInTextMaxChars) })}
          </label>
          <p className="m-0 text-[12px] text-muted">{t("screens.skills.overwriteNote")}</p>
        </div>
      ) : null}
      {installing ? (
        <div className="flex flex-col gap-1">
          <IndeterminateBar />
          <p className="m-0 text-[12px] text-muted">{t("screens.skills.installingProgress")}</p>
        </div>
      ) : null}
    </div>
  );
}
