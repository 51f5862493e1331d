import { translate } from "../shell/i18n";

/** The title a thread is listed under: its title, else its preview, else the untitled text. */
export function chatThreadTitle(summary: { title?: string | null; preview?: string | null }): string {
  // An empty text would leave the row without a visible name, so it counts as absent.
  if (summary.title) return summary.title;
  if (summary.preview) return summary.preview;
  return translate("chat.untitled");
}
