// The type of a catalogue key. Every English group file declares itself in `EnglishCatalogGroups`
// (a few lines at its top), so the type knows every key without a list to keep. Tables of keys that the
// code looks up later (route labels, kind labels, error texts) are typed with it, and the type check
// refuses a key that no catalogue holds; the catalogue test makes the other locales hold the same keys.

export interface EnglishCatalogGroups {}

export type CatalogKey = {
  [Group in keyof EnglishCatalogGroups]: keyof EnglishCatalogGroups[Group] & string;
}[keyof EnglishCatalogGroups];
