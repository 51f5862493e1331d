/** The text colour of each tone the wallet and account views speak in. */
export const toneClass = { muted: "text-muted", warn: "text-warn", danger: "text-danger", ok: "text-ok" } as const;

export type TextTone = keyof typeof toneClass;
