// The page's fonts are system fonts, looked up the first time text needs them, inside the frame that first
// lays that text out: in Chromium on Linux every family name of a stack that the machine lacks costs a
// fontconfig match, every new size and weight a query for its rendering settings, and a glyph that no
// face of the stack has a search of every font (together 3-9 ms for each new face). The main layout's
// first frame meets a dozen faces at once. Measuring them on a canvas while the splash is up, one face
// per task, makes those lookups there instead. Nothing looks different: the canvas draws nothing, and a
// face left out of the list is looked up in the frame as before.

import { currentAppearance, uiScaleFactors } from "../kit/appearance";
import { expanderGlyphs, themeGlyphs } from "./frame/glyphs";

/** A face as the page's style rules ask for it: a font stack token of kit/index.css, weight, size. */
export type WarmFace = { stack: "sans" | "display" | "mono"; weight: 400 | 500 | 600; px: number; text?: string };

/** The splash's, then the frame's (sidebar, top bar) and the lists' faces, in the order they are needed. */
export const firstScreenFaces: readonly WarmFace[] = [
  { stack: "sans", weight: 600, px: 32 },
  { stack: "sans", weight: 400, px: 13 },
  { stack: "sans", weight: 500, px: 13 },
  { stack: "sans", weight: 600, px: 13 },
  { stack: "sans", weight: 400, px: 12 },
  { stack: "sans", weight: 400, px: 11.5 },
  { stack: "sans", weight: 600, px: 12.5 },
  { stack: "sans", weight: 400, px: 10, text: expanderGlyphs.join("") },
  { stack: "sans", weight: 400, px: 15, text: themeGlyphs.join("") },
  { stack: "display", weight: 600, px: 14 },
  // The sidebar's logo: its name is 25 units of a 52-unit picture drawn 24 px high.
  { stack: "display", weight: 600, px: (25 * 24) / 52 },
  { stack: "mono", weight: 400, px: 12 },
  { stack: "mono", weight: 400, px: 11.5 },
  { stack: "mono", weight: 400, px: 11 },
  { stack: "mono", weight: 600, px: 10.5 },
];

type MeasuringContext = { font: string; measureText(text: string): unknown };

function measuringContext(): MeasuringContext | null {
  // Without an offscreen canvas (jsdom, older engines) there is nothing to warm.
  if (typeof OffscreenCanvas !== "function") return null;
  try {
    const context = new OffscreenCanvas(1, 1).getContext("2d");
    // Fallback fonts are chosen for the text's language, so the canvas takes the page's.
    if (context && "lang" in context) context.lang = document.documentElement.lang || "en";
    return context;
  } catch {
    return null;
  }
}

/** The family names of a stack, and its last entry (a generic family) to fall back on. */
function familiesOf(stack: string): { names: string[]; generic: string } {
  const names = stack.split(",").map((name) => name.trim()).filter(Boolean);
  return { names: names.slice(0, -1), generic: names.at(-1) ?? "sans-serif" };
}

// A lookup takes a few milliseconds (the page's first one tens), so a task makes lookups only while it is
// this young; the next task goes on.
const taskBudgetMs = 4;

/**
 * Looks the faces up in short tasks: first each family name of their stacks on its own (a name the machine
 * lacks is asked for once), then each face. Returns the function that stops before the next task.
 */
export function warmFontFaces(faces: readonly WarmFace[] = firstScreenFaces): () => void {
  const context = measuringContext();
  if (!context || faces.length === 0) return () => {};
  const root = getComputedStyle(document.documentElement);
  // Text is laid out at the UI scale (the root's zoom, or the host's web-view zoom), so its faces are too.
  const zoom = uiScaleFactors[currentAppearance().scale];
  const work: { font: string; text: string }[] = [];
  const namesSeen = new Set<string>();
  const faceWork: typeof work = [];
  for (const face of faces) {
    const stack = root.getPropertyValue(`--${face.stack}`).trim();
    if (!stack) continue;
    const size = `${face.weight} ${face.px * zoom}px`;
    const { names, generic } = familiesOf(stack);
    for (const name of names.filter((name) => !namesSeen.has(name))) {
      namesSeen.add(name);
      work.push({ font: `${size} ${name}, ${generic}`, text: "Ag" });
    }
    faceWork.push({ font: `${size} ${stack}`, text: face.text ?? "Ag" });
  }
  work.push(...faceWork);

  let next = 0;
  let stopped = false;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    if (stopped) return;
    const began = performance.now();
    while (next < work.length && performance.now() - began < taskBudgetMs) {
      const lookup = work[next];
      next += 1;
      if (!lookup) break;
      context.font = lookup.font;
      context.measureText(lookup.text);
    }
    if (next < work.length) channel.port2.postMessage(null);
    else channel.port1.close();
  };
  channel.port2.postMessage(null);
  return () => {
    stopped = true;
    channel.port1.close();
  };
}
