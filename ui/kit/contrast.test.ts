// Every text colour of the two palettes against every surface it is drawn on, at the 4.5:1 that normal
// text needs (WCAG 2). Read from the stylesheet itself, so a changed token is checked as it ships.

import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { describe, expect, it } from "vitest";

const css = readFileSync(join(dirname(__filename), "index.css"), "utf8");

function tokensOf(selector: string): Record<string, string> {
  const start = css.indexOf(selector);
  const body = css.slice(start, css.indexOf("}", start));
  return Object.fromEntries([...body.matchAll(/--([\w-]+):\s*(#[0-9a-fA-F]{3,8}|var\(--[\w-]+\))\s*;/g)].map((m) => [m[1]!, m[2]!]));
}

const dark = tokensOf(":root {");
const palettes = { dark, light: { ...dark, ...tokensOf(':root[data-theme="light"]') } };

function resolve(palette: Record<string, string>, value: string): string {
  const reference = value.match(/^var\(--([\w-]+)\)$/);
  return reference ? resolve(palette, palette[reference[1]!]!) : value;
}

function channels(color: string): { rgb: number[]; alpha: number } {
  let hex = color.slice(1);
  if (hex.length <= 4) hex = [...hex].map((c) => c + c).join("");
  const rgb = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
  return { rgb, alpha: hex.length === 8 ? parseInt(hex.slice(6), 16) / 255 : 1 };
}

/** A colour with its alpha laid over an opaque one. */
function over(top: string, under: string): number[] {
  const { rgb, alpha } = channels(top);
  const base = channels(under).rgb;
  return rgb.map((c, i) => c * alpha + base[i]! * (1 - alpha));
}

const luminance = (rgb: number[]) => {
  const [r, g, b] = rgb.map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
};

function ratio(a: number[], b: number[]): number {
  const [light, darker] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light! + 0.05) / (darker! + 0.05);
}

const texts = ["text", "text-2", "muted", "accent", "ok", "warn", "danger"];
const surfaces = ["bg", "surface", "surface-2", "raised"];
// Pills, badges and notices: a tone's text on its own weak tint, laid over a page or a card.
const tints = [["ok", "ok-weak"], ["warn", "warn-weak"], ["danger", "danger-weak"], ["accent", "accent-weak"]] as const;

describe.each(Object.entries(palettes))("the %s palette", (_, palette) => {
  const color = (token: string) => resolve(palette, palette[token]!);

  it("draws every text colour at 4.5:1 or more on every surface and tint", () => {
    const low: string[] = [];
    const check = (what: string, fg: number[], bg: number[]) => {
      const found = ratio(fg, bg);
      if (found < 4.5) low.push(`${what} ${found.toFixed(2)}:1`);
    };
    for (const fg of texts) for (const bg of surfaces) check(`${fg} on ${bg}`, over(color(fg), color(bg)), over(color(bg), color("bg")));
    for (const [fg, tint] of tints) {
      for (const bg of ["bg", "surface"]) check(`${fg} on ${tint} over ${bg}`, over(color(fg), color(bg)), over(color(tint), color(bg)));
    }
    check("on-accent on accent", over(color("on-accent"), color("bg")), over(color("accent"), color("bg")));
    check("white on danger-fill", over("#ffffff", color("bg")), over(color("danger-fill"), color("bg")));
    expect(low).toEqual([]);
  });
});
