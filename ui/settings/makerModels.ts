// The maker-provider rule several views share: which credentials belong to the maker's own model service
// and which models count as the maker's.

/** Provider id of the maker's own model service; every credential of it has an id "halvorn:…". */
export const makerProviderId = "halvorn";

export const makerDefaultModel = "deepseek-v4-flash";

export const makerModels: readonly string[] = Object.freeze([makerDefaultModel, "0DA-1.0-35B-A3B"]);

/** What the model picker offers for a maker credential whose model list cannot be read. */
export const makerFallbackModels: readonly string[] = Object.freeze([makerDefaultModel]);

/** True for a credential id of the maker's provider (the id, then a colon). */
export function isMakerCredentialId(credId: string): boolean {
  return credId.startsWith(`${makerProviderId}:`);
}

export type LlmSelection = { credId?: string; model?: string };

/** True exactly when the selection is on a maker credential with one of the maker's models. */
export function isMakerDefaultModel(selection: LlmSelection | null | undefined): boolean {
  if (!selection) return false;
  const { credId, model } = selection;
  return typeof credId === "string" && isMakerCredentialId(credId) && typeof model === "string" && makerModels.includes(model);
}
