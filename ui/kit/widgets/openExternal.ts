// Every web link of the UI goes through here, so the application's own window never navigates away.

import { hostInvoke } from "../../runtime-client/host";
import { errorText } from "..";

/** True for an absolute URL with the http or https scheme. */
export function isHttpUrl(text: string): boolean {
  try {
    const url = new URL(text);
    return url.protocol === "http:" || url.protocol === "https:";
  } catch {
    return false;
  }
}

type ClickLike = { preventDefault(): void };

/** Opens a URL in the system's browser; `click` is the event of the link that asked, if any. */
export function openExternal(url: string, click?: ClickLike): void {
  const invoke = hostInvoke();
  if (invoke) {
    click?.preventDefault();
    Promise.resolve()
      .then(() => invoke("open_external", { url }))
      .catch((error: unknown) => {
        console.warn(`could not open ${url}: ${errorText(error)}`);
      });
    return;
  }
  // In a browser the link's own new-context target opens it.
  if (click) return;
  if (!isHttpUrl(url)) {
    console.warn(`refusing to open a non-http(s) url: ${url}`);
    return;
  }
  window.open(url, "_blank", "noopener");
}
