// An agent's text (a run summary, a trace message, a chat reply) as headings, tables, list items and
// paragraphs, clamped to a number of lines with a toggle. Every text is rendered as React text.

import { useMemo, useState } from "react";
import { useTranslate } from "../kit/i18n";
import { clampBlocks, inlineRuns, parseMarkdownBlocks, totalLines, type MarkdownBlock } from "./markdownBlocks";
import { TextButton } from "./TextButton";

function Inline({ text }: { text: string }) {
  return (
    <>
      {inlineRuns(text).map((run, i) =>
        run.bold ? (
          <strong key={i} className="font-semibold">
            {run.text}
          </strong>
        ) : (
          <span key={i}>{run.text}</span>
        ),
      )}
    </>
  );
}

function Block({ block }: { block: MarkdownBlock }) {
  switch (block.kind) {
    case "heading":
      return (
        <div role="heading" aria-level={block.level} className={block.level <= 2 ? "text-[14px] font-semibold" : "font-semibold"}>
          <Inline text={block.text} />
        </div>
      );
    case "list":
      return (
        <div className="flex gap-1.5">
          <span aria-hidden="true" className="text-muted">
            ·
          </span>
          <span className="min-w-0">
            <Inline text={block.text} />
          </span>
        </div>
      );
    case "para":
      return (
        <p className="m-0">
          <Inline text={block.text} />
        </p>
      );
    case "table":
      return (
        <div className="overflow-x-auto">
          <table className="border-collapse text-[12px]">
            {block.header ? (
              <thead>
                <tr className="border-b border-line">
                  {block.header.map((cell, i) => (
                    <th key={i} className="whitespace-nowrap px-2 py-1 text-left font-semibold text-muted">
                      <Inline text={cell} />
                    </th>
                  ))}
                </tr>
              </thead>
            ) : null}
            <tbody>
              {block.rows.map((row, r) => (
                <tr key={r} className="border-b border-line">
                  {row.map((cell, c) => (
                    <td key={c} className="px-2 py-1 align-top">
                      <Inline text={cell} />
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      );
  }
}

export function AgentSummary({ text, clampLines = 8 }: { text: string; clampLines?: number }) {
  const t = useTranslate();
  const [expanded, setExpanded] = useState(false);
  const blocks = useMemo(() => parseMarkdownBlocks(text), [text]);
  const total = totalLines(blocks);
  const clamped = total > clampLines;
  const shown = clamped && !expanded ? clampBlocks(blocks, clampLines) : blocks;

  return (
    <div className="flex min-w-0 flex-col gap-1 text-[13px] leading-[1.55]">
      {shown.map((block, i) => (
        <Block key={i} block={block} />
      ))}
      {clamped ? (
        <TextButton onClick={() => setExpanded((value) => !value)}>
          {expanded ? t("components2.agentSummary.showLess") : t("components2.agentSummary.showAllLines", { n: total })}
        </TextButton>
      ) : null}
    </div>
  );
}
