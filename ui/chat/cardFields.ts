// Readers for the fields of a card's request. The request is a runtime event as it arrived, so a field
// of the wrong type is read as absent instead of being trusted.

export function textField(record: unknown, name: string): string | undefined {
  if (typeof record !== "object" || record === null) return undefined;
  const value = (record as Record<string, unknown>)[name];
  return typeof value === "string" ? value : undefined;
}

export function recordField(record: unknown, name: string): Record<string, unknown> | undefined {
  if (typeof record !== "object" || record === null) return undefined;
  const value = (record as Record<string, unknown>)[name];
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : undefined;
}

/** The value `by` that every answer given from a card carries. */
export const answeredByGui = "user:gui";
