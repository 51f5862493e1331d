// Research results, from a search tool's output or a source call's response body: titles and snippets as
// text (HTML stripped), links only for http(s) URLs.

import type { ReactElement } from "react";
import { ExternalLink } from "./ExternalLink";
import { firstHttpUrl, linkText, stripHtml } from "./links";
import { firstArrayOf, textField } from "./readers";

type Result = { url?: string; title?: string; snippet?: string };

function readResult(entry: unknown): Result | undefined {
  const url = textField(entry, "url") ?? textField(entry, "link");
  const rawTitle = textField(entry, "title");
  const rawSnippet = textField(entry, "snippet") ?? textField(entry, "description");
  if (url === undefined && rawTitle === undefined) return undefined;
  return {
    url,
    title: rawTitle !== undefined ? stripHtml(rawTitle) : undefined,
    snippet: rawSnippet !== undefined ? stripHtml(rawSnippet) : undefined,
  };
}

/** A bulleted list of the entries that have a url or a title; null when none has. Called as a function. */
export function ResearchResultsList(entries: readonly unknown[]): ReactElement | null {
  const results = entries.map(readResult).filter((r): r is Result => r !== undefined);
  if (results.length === 0) return null;
  return (
    <ul className="m-0 flex list-disc flex-col gap-1 pl-5">
      {results.map((result, i) => (
        <li key={i}>
          {result.url !== undefined && firstHttpUrl(result.url) === result.url ? (
            <ExternalLink url={result.url} text={result.title ?? linkText(result.url)} hint={result.url} />
          ) : (
            <span>{result.title ?? result.url}</span>
          )}
          {result.snippet !== undefined ? <p className="m-0 text-muted">{result.snippet}</p> : null}
        </li>
      ))}
    </ul>
  );
}

/** The results in a JSON response body (a list, or an object's `results` or `items`); null otherwise. */
export function parseResponseResults(body: string): ReactElement | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return null;
  }
  const list = firstArrayOf(parsed, "results", "items");
  return list && list.length > 0 ? ResearchResultsList(list) : null;
}
