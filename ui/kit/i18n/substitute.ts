// One-pass `{name}` substitution: inserted values are never scanned again, so a value holding braces is
// inserted as it is, and a placeholder without a value stays as written.

export type TranslateVars = Record<string, unknown>;

const placeholder = /\{([A-Za-z0-9_]+)\}/g;

export function substitute(text: string, vars?: TranslateVars): string {
  if (!vars) return text;
  return text.replace(placeholder, (whole, name: string) => {
    if (!Object.prototype.hasOwnProperty.call(vars, name)) return whole;
    const value = vars[name];
    return value === undefined ? whole : String(value);
  });
}

/** The placeholder names a text uses, for the catalogue checks. */
export function placeholderNames(text: string): string[] {
  return [...new Set([...text.matchAll(placeholder)].map((m) => m[1]!))].sort();
}
