// Link and text pieces shared by the trace views and the evidence references: only http and https links
// are ever made from runtime text, and HTML in research results is reduced to its text.

import { isHttpUrl } from "../kit/widgets";

/** The first http(s) run in the text, up to a blank, "]" or double quote, when it parses as such a URL. */
export function firstHttpUrl(text: string): string | undefined {
  const match = /https?:\/\/[^\s\]"]*/.exec(text);
  return match && isHttpUrl(match[0]) ? match[0] : undefined;
}

/** The URL without its scheme and then without a leading "www.". */
export function linkText(url: string): string {
  return url.replace(/^https?:\/\//, "").replace(/^www\./, "");
}

/** Tags removed and the common entities decoded once ("&amp;" last, so "&amp;lt;" reads "&lt;"). */
export function stripHtml(text: string): string {
  return text
    .replace(/<[^>]*>/g, "")
    .replace(/&quot;/g, '"')
    .replace(/&#0?39;|&apos;/g, "'")
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&nbsp;/g, " ")
    .replace(/&amp;/g, "&");
}
