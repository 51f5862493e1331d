import { describe, expect, it } from "vitest";
import { clampBlocks, inlineRuns, parseMarkdownBlocks, totalLines } from "./markdownBlocks";

describe("parseMarkdownBlocks", () => {
  it.each([
    ["headings keep their level", "# Top\n###   Deep", [
      { kind: "heading", level: 1, text: "Top" },
      { kind: "heading", level: 3, text: "Deep" },
    ]],
    ["seven hashes are a paragraph", "####### no", [{ kind: "para", text: "####### no" }]],
    ["bullets and numbers are list items; lines are never joined", "- a\n  * b\n+ c\n12. d\nplain\nnext", [
      { kind: "list", text: "a" },
      { kind: "list", text: "b" },
      { kind: "list", text: "c" },
      { kind: "list", text: "d" },
      { kind: "para", text: "plain" },
      { kind: "para", text: "next" },
    ]],
    ["a separator after the first row makes it the header", "| A | B |\n|:--|--:|\n| 1 | 2 |\n|3|", [
      { kind: "table", header: ["A", "B"], rows: [["1", "2"], ["3"]] },
    ]],
    ["a separator first is dropped", "|---|\n| 1 |", [{ kind: "table", rows: [["1"]] }]],
    ["a separator after two rows is dropped", "| 1 |\n| 2 |\n| - |\n| 3 |", [{ kind: "table", rows: [["1"], ["2"], ["3"]] }]],
    ["a lone separator makes no table", "|---|---|\nafter", [{ kind: "para", text: "after" }]],
    ["blank lines are skipped inside and around a table", "\n| a |\n\n| b |\n\ntext", [
      { kind: "table", rows: [["a"], ["b"]] },
      { kind: "para", text: "text" },
    ]],
    ["inner empty cells are kept", "| a || c |", [{ kind: "table", rows: [["a", "", "c"]] }]],
  ])("%s", (_, text, blocks) => {
    expect(parseMarkdownBlocks(text)).toEqual(blocks);
  });
});

describe("clampBlocks", () => {
  const rows = Array.from({ length: 12 }, (_, i) => `| r${i} | x |`).join("\n");
  const longTable = parseMarkdownBlocks(`first\nsecond\n| H | I |\n|---|---|\n${rows}\nlast`);

  it("cuts a table to the rows that still fit under its header", () => {
    expect(totalLines(longTable)).toBe(16);
    const kept = clampBlocks(longTable, 8);
    expect(kept.map((b) => b.kind)).toEqual(["para", "para", "table"]);
    expect(kept[2]).toMatchObject({ header: ["H", "I"], rows: [["r0", "x"], ["r1", "x"], ["r2", "x"], ["r3", "x"], ["r4", "x"]] });
  });

  it("drops a table when only its header would fit, and stops at a block that does not fit", () => {
    expect(clampBlocks(longTable, 3).map((b) => b.kind)).toEqual(["para", "para"]);
    const paragraphs = parseMarkdownBlocks("a\nb\nc");
    expect(clampBlocks(paragraphs, 2)).toHaveLength(2);
  });
});

describe("inlineRuns", () => {
  it.each([
    ["two **bold** runs **here**", [
      { text: "two ", bold: false },
      { text: "bold", bold: true },
      { text: " runs ", bold: false },
      { text: "here", bold: true },
    ]],
    ["a lone ** stays", [{ text: "a lone ** stays", bold: false }]],
    ["**a** and ** b", [
      { text: "a", bold: true },
      { text: " and ** b", bold: false },
    ]],
  ])("%s", (text, runs) => {
    expect(inlineRuns(text)).toEqual(runs);
  });
});
