import type { CatalogKey } from "../../locales/catalogKey";

/** The rest of every catalogue key that starts with `prefix.`. */
export type KeyUnder<Prefix extends string> = CatalogKey extends infer Key
  ? Key extends `${Prefix}.${infer Rest}`
    ? Rest
    : never
  : never;

/**
 * Keys of one catalogue group by their short names: a short name that no key of the group has fails the
 * type check instead of showing a blank.
 */
export function keyGroup<Prefix extends string>(prefix: Prefix): (name: KeyUnder<Prefix>) => CatalogKey {
  return (name) => `${prefix}.${name}` as CatalogKey;
}

/** The short names of a group's plural pairs (`name_one` and `name_other`). */
export type PluralUnder<Prefix extends string> = KeyUnder<Prefix> extends infer Rest
  ? Rest extends `${infer Base}_one`
    ? Base
    : never
  : never;

/** The key of a group's plural pair that fits the count. */
export function pluralGroup<Prefix extends string>(prefix: Prefix): (name: PluralUnder<Prefix>, n: number) => CatalogKey {
  return (name, n) => `${prefix}.${name}_${n === 1 ? "one" : "other"}` as CatalogKey;
}
