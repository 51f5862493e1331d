import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { twMerge } from "tailwind-merge";
import { describe, expect, it } from "vitest";
import { mergeClasses } from "./cn";

// Every whitespace-separated word of every string in the UI's source: the classes any call can pass
// (props included, since each class comes from some literal), and plenty of words that are no class.
function sourceWords(): string[] {
  const root = join(__dirname, "..");
  const skip = new Set(["node_modules", "dist", "e2e", "test"]);
  const words = new Set<string>();
  const walk = (dir: string) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) {
        if (!skip.has(name) && !name.startsWith(".")) walk(path);
      } else if (/\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name)) {
        for (const word of readFileSync(path, "utf8").replace(/\$\{/g, " ").split(/[\s"'`{}]+/)) if (word) words.add(word);
      }
    }
  };
  walk(root);
  return [...words];
}

const words = sourceWords();
// The words the default configuration sorts into a group: a repeated one collapses to one.
const classes = words.filter((word) => twMerge(`${word} ${word}`) === word);

describe("mergeClasses against the merger's default configuration", () => {
  it("groups exactly the source's words that the default configuration groups", () => {
    expect(classes).toContain("px-2");
    expect(words.filter((word) => mergeClasses(`${word} ${word}`) !== twMerge(`${word} ${word}`))).toEqual([]);
  });

  it("resolves every ordered pair of the source's classes the same way", () => {
    const differing: string[] = [];
    for (const first of classes) {
      for (const second of classes) {
        const list = `${first} ${second}`;
        if (mergeClasses(list) !== twMerge(list)) differing.push(list);
      }
    }
    expect(differing.slice(0, 20)).toEqual([]);
  });
});
