import { isHttpUrl, openExternal } from "../kit/widgets";

/** A link that opens in the system browser; a URL that is not http(s) is shown as plain text, never linked. */
export function ExternalLink({ url, text, hint }: { url: string; text: string; hint?: string }) {
  if (!isHttpUrl(url)) return <span title={hint}>{text}</span>;
  return (
    <a
      href={url}
      target="_blank"
      rel="noopener noreferrer"
      title={hint}
      onClick={(event) => openExternal(url, event)}
      className="text-accent no-underline hover:underline"
    >
      {text} ↗
    </a>
  );
}
