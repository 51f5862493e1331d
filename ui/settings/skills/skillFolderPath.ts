// The check of a typed or dropped skill folder path before it is sent for a preview. Its texts are fixed
// English, as the runtime's own path errors are.

export type SkillPathRequest = { source: "path"; path: string };
export type FolderCheckResult = { ok: true; request: SkillPathRequest } | { ok: false; error: string };

export const folderPathMessages = {
  empty: "Enter a folder path.",
  tilde: "A ~ path can't be expanded here — drop the folder in instead, or paste the full path.",
  notAbsolute: "Use an absolute path — /Users/you/skills/my-skill or C:\\Users\\you\\skills\\my-skill.",
  file: "Point at the folder that contains SKILL.md, not a file inside it.",
} as const;

/** A leading "/", a drive letter with a colon and a separator, or "\\host\share". */
function isAbsolutePath(path: string): boolean {
  return /^\//.test(path) || /^[A-Za-z]:[/\\]/.test(path) || /^\\\\[^/\\]+[/\\][^/\\]+/.test(path);
}

const refused = (error: string): FolderCheckResult => ({ ok: false, error });
const accepted = (path: string): FolderCheckResult => ({ ok: true, request: { source: "path", path } });

export function validateSkillFolderPath(text: string): FolderCheckResult {
  const path = text.trim();
  if (path === "") return refused(folderPathMessages.empty);
  if (path.startsWith("~")) return refused(folderPathMessages.tilde);
  if (!isAbsolutePath(path)) return refused(folderPathMessages.notAbsolute);
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  const folder = path.slice(0, cut);
  const last = path.slice(cut + 1);
  if (last === "SKILL.md") return isAbsolutePath(folder) ? accepted(folder) : refused(folderPathMessages.notAbsolute);
  if (last.toLowerCase().endsWith(".md")) return refused(folderPathMessages.file);
  return accepted(path);
}
