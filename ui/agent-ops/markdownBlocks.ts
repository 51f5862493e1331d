// The small, safe subset of Markdown that agent texts are drawn with: headings, pipe tables, list items,
// paragraphs and inline bold. Everything else stays plain text; nothing is ever read as HTML.

export type MarkdownBlock =
  | { kind: "heading"; text: string; level: number }
  | { kind: "table"; header?: string[]; rows: string[][] }
  | { kind: "list"; text: string }
  | { kind: "para"; text: string };

const headingLine = /^(#{1,6})\s+(.*)$/;
const listLine = /^(?:[-*+]|\d+\.)\s+(.*)$/;
const separatorCell = /^:?-{1,}:?$/;

function tableCells(line: string): string[] {
  const cells = line.split("|").map((cell) => cell.trim());
  if (cells.length > 0 && cells[0] === "") cells.shift();
  if (cells.length > 0 && cells[cells.length - 1] === "") cells.pop();
  return cells;
}

export function parseMarkdownBlocks(text: string): MarkdownBlock[] {
  const lines = text
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "");
  const blocks: MarkdownBlock[] = [];
  let i = 0;
  while (i < lines.length) {
    const line = lines[i]!;
    if (line.startsWith("|")) {
      let header: string[] | undefined;
      const rows: string[][] = [];
      while (i < lines.length && lines[i]!.startsWith("|")) {
        const cells = tableCells(lines[i]!);
        i++;
        const separator = cells.length > 0 && cells.every((cell) => separatorCell.test(cell));
        if (!separator) rows.push(cells);
        else if (rows.length === 1 && header === undefined) header = rows.pop();
      }
      if (header !== undefined || rows.length > 0) blocks.push(header ? { kind: "table", header, rows } : { kind: "table", rows });
      continue;
    }
    i++;
    const heading = headingLine.exec(line);
    if (heading) {
      blocks.push({ kind: "heading", level: heading[1]!.length, text: heading[2]! });
      continue;
    }
    const item = listLine.exec(line);
    blocks.push(item ? { kind: "list", text: item[1]! } : { kind: "para", text: line });
  }
  return blocks;
}

/** A table counts its rows plus its header; every other block is one line. */
export function blockLines(block: MarkdownBlock): number {
  return block.kind === "table" ? block.rows.length + (block.header ? 1 : 0) : 1;
}

export function totalLines(blocks: readonly MarkdownBlock[]): number {
  return blocks.reduce((sum, block) => sum + blockLines(block), 0);
}

/**
 * Whole blocks from the start while they fit in `clampLines`; the first block that does not fit ends the
 * cut, except a table, which keeps its header and the rows that still fit (none fitting drops it).
 */
export function clampBlocks(blocks: readonly MarkdownBlock[], clampLines: number): MarkdownBlock[] {
  const kept: MarkdownBlock[] = [];
  let used = 0;
  for (const block of blocks) {
    const lines = blockLines(block);
    if (used + lines <= clampLines) {
      kept.push(block);
      used += lines;
      continue;
    }
    if (block.kind === "table") {
      const room = clampLines - used - (block.header ? 1 : 0);
      if (room > 0) kept.push({ ...block, rows: block.rows.slice(0, room) });
    }
    break;
  }
  return kept;
}

export type InlineRun = { text: string; bold: boolean };

/** Runs of plain and bold text; a lone "**" stays as written. */
export function inlineRuns(text: string): InlineRun[] {
  // With one capture group, split alternates plain text (even places) and the bold parts (odd places).
  return text
    .split(/\*\*(.+?)\*\*/)
    .map((part, index) => ({ text: part, bold: index % 2 === 1 }))
    .filter((run) => run.text !== "");
}
