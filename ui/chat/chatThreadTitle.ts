import { dropBidiControls } from "../kit/bidi";
import { translate } from "../kit/i18n";

/** The title a thread is listed under: its title, else its preview, else the untitled text. */
export function chatThreadTitle(summary: { title?: string | null; preview?: string | null }): string {
  // An empty text would leave the row without a visible name, so it counts as absent.
  // Shown beside the app's own words: without the controls that could reorder them.
  const title = dropBidiControls(summary.title ?? "");
  if (title) return title;
  const preview = dropBidiControls(summary.preview ?? "");
  if (preview) return preview;
  return translate("chat.untitled");
}
