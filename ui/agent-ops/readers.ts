// Tolerant readers of the loosely typed values the runtime sends (tool inputs and outputs, approval facts,
// market records). Each gives the value in the shape asked for, or undefined; none of them throws.

export type JsonObject = Record<string, unknown>;

export function asObject(value: unknown): JsonObject | undefined {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as JsonObject) : undefined;
}

/** A finite number; a number written as a string is not one. */
export function asFiniteNumber(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

/** Any string but the empty one (blanks count as text). */
export function asText(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

/** The value itself when it is a list, else the first of the keys that holds one. */
export function firstArrayOf(value: unknown, ...keys: string[]): unknown[] | undefined {
  if (Array.isArray(value)) return value;
  const object = asObject(value);
  if (!object) return undefined;
  for (const key of keys) {
    const field = object[key];
    if (Array.isArray(field)) return field;
  }
  return undefined;
}

/** A field read through `asObject` at every level: `field(v, "market", "question")`. */
export function field(value: unknown, ...path: string[]): unknown {
  let current: unknown = value;
  for (const key of path) {
    const object = asObject(current);
    if (!object) return undefined;
    current = object[key];
  }
  return current;
}

export const textField = (value: unknown, ...path: string[]) => asText(field(value, ...path));
export const numberField = (value: unknown, ...path: string[]) => asFiniteNumber(field(value, ...path));

/** Runtime tool names may use dots or underscores; both name the same tool. */
export function normalizeToolName(name: string): string {
  return name.replace(/\./g, "_");
}
