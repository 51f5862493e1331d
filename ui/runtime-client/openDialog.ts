// The page's one door to the host's native open dialog (the framework command "plugin:dialog|open").
// Callers load this module with a dynamic import the first time they need it, so the dialog code is not
// part of the first page load.

import { hostInvoke } from "./host";

export type OpenDialogFilter = { name: string; extensions: string[] };

export type OpenDialogOptions = {
  /** Pick folders instead of files. */
  directory?: boolean;
  /** Allow several; the answer is then a list. */
  multiple?: boolean;
  title?: string;
  defaultPath?: string;
  filters?: OpenDialogFilter[];
};

/** A chosen path, the chosen paths (with `multiple`), or null when the user cancelled. */
export type OpenDialogAnswer = string | string[] | null;

/** Thrown when there is no desktop host to show the dialog (a plain browser). */
export class OpenDialogUnavailableError extends Error {
  constructor() {
    super("The open dialog needs the desktop app.");
    this.name = "OpenDialogUnavailableError";
  }
}

export function isOpenDialogAvailable(): boolean {
  return hostInvoke() !== undefined;
}

/** Shows the native open dialog; rejects with the host's text when it cannot be shown. */
export async function openDialog(options: OpenDialogOptions): Promise<OpenDialogAnswer> {
  const invoke = hostInvoke();
  if (!invoke) throw new OpenDialogUnavailableError();
  const answer = await invoke("plugin:dialog|open", { options: withoutUnset(options) });
  if (typeof answer === "string") return answer;
  if (Array.isArray(answer)) return answer.filter((p): p is string => typeof p === "string");
  return null;
}

/** The one path of an answer; anything else (cancelled, a list) counts as no path. */
export function chosenPath(answer: unknown): string | null {
  return typeof answer === "string" && answer !== "" ? answer : null;
}

function withoutUnset(options: OpenDialogOptions): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(options)) if (value !== undefined) out[key] = value;
  return out;
}
