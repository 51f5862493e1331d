// Text from the runtime (agent names, skill cards, market titles) is shown beside the app's own words.
// The explicit embedding, override and isolate controls would let such a text reverse or reorder what
// follows it on the line, so they are dropped where names and titles are shown; the text itself is also
// isolated (`<bdi>`) so its own direction stays inside it.

/** U+202A–U+202E (embeddings, overrides, pop) and U+2066–U+2069 (isolates, pop). */
const bidiControls = /[\u202A-\u202E\u2066-\u2069]/g;

export function dropBidiControls(text: string): string {
  return text.replace(bidiControls, "");
}
