// Research-source records and the list changes of the sources panel. Every change is made on a copy of the
// whole list the runtime last returned; fields this panel does not know are carried back unchanged.

export type SourceKind = "tavily" | "brave" | "http" | "script";
export const sourceKinds: readonly SourceKind[] = ["tavily", "brave", "http", "script"];

export type ResearchSource = {
  id: string;
  kind: string;
  enabled: boolean;
  label?: string;
  hasApiKey?: boolean;
  apiKey?: string;
  request?: { urlTemplate?: string; [field: string]: unknown };
  scriptPath?: string;
  [field: string]: unknown;
};

export type SourcesConfig = { sources: ResearchSource[]; [field: string]: unknown };
export type SourcesUsage = { requests: number; wallet?: string; since: number | string };

/** The list as it is written back: `hasApiKey` is the runtime's to say, never ours to send. */
export function writableSources(sources: readonly ResearchSource[]): ResearchSource[] {
  return sources.map(({ hasApiKey: _flag, ...rest }) => rest);
}

export function withEnabled(sources: readonly ResearchSource[], id: string, enabled: boolean): ResearchSource[] {
  return sources.map((s) => (s.id === id ? { ...s, enabled } : s));
}

export type SourceEdit = { label: string; address: string; key: string };

/** The text the editor shows as the address: the URL of an http source, the command of a script. */
export function sourceAddress(source: ResearchSource): string {
  if (source.kind === "http") return source.request?.urlTemplate ?? "";
  if (source.kind === "script") return source.scriptPath ?? "";
  return "";
}

/** The source with the edit applied; blank key and label fields keep the key and drop the label. */
export function editedSource(source: ResearchSource, edit: SourceEdit): ResearchSource {
  const { label: _label, ...rest } = source;
  const next: ResearchSource = { ...rest };
  const label = edit.label.trim();
  if (label !== "") next.label = label;
  const key = edit.key.trim();
  if (key !== "") next.apiKey = key;
  const address = edit.address.trim();
  if (source.kind === "http") next.request = { ...source.request, urlTemplate: address };
  if (source.kind === "script") next.scriptPath = address;
  return next;
}

/** The most a source's name or label field takes: the id names the source in every agent's list, so the
 * same as an agent's name. */
export const sourceNameMaxChars = 64;

/** The id of a new source: the trimmed name, or the kind when no name was given. */
export function newSourceId(kind: SourceKind, name: string): string {
  return name.trim() || kind;
}

export function newSource(kind: SourceKind, name: string, address: string, key: string): ResearchSource {
  const id = newSourceId(kind, name);
  const base = { id, enabled: true, apiKey: key.trim() };
  const tool = { name: `source.${id}`, description: "", params: { properties: {} } };
  switch (kind) {
    case "http":
      return {
        ...base,
        kind,
        tool,
        request: { method: "GET", urlTemplate: address.trim() },
        response: { fields: {} },
      };
    case "script":
      return { ...base, kind, tool, scriptPath: address.trim() };
    default:
      return { ...base, kind };
  }
}
