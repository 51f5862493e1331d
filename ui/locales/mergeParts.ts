// One flat catalogue from a locale's group files.

export type Catalog = Readonly<Record<string, string>>;

export type PartModule = { default: Record<string, string> };

export function mergeParts(parts: readonly PartModule[]): Catalog {
  const merged: Record<string, string> = {};
  for (const part of parts) Object.assign(merged, part.default);
  return merged;
}
