// Text glyphs the frame shows. None is in every font, so each may need a fallback font (see fontWarmup.ts).

/** The sidebar section's expander: open, closed. */
export const expanderGlyphs = ["▾", "▸"] as const;

/** The theme button: the dark palette shows the sun (to go light), the light one the moon. */
export const themeGlyphs = ["☀", "☾"] as const;
