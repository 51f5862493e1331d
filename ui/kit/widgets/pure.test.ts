import { afterEach, describe, expect, it, vi } from "vitest";
import { mergeClasses } from "../cn";
import { addDays, clampDateRange, dayEndMs, dayStartMs } from "./dayRange";
import { fnv1a32, fnv1aHash } from "./hash";
import { heartbeatPoints, mulberry32 } from "./heartbeat";
import { identiconCells } from "./identicon";
import { isHttpUrl, openExternal } from "./openExternal";
import { paginate } from "./paging";

afterEach(() => {
  vi.restoreAllMocks();
  delete (globalThis as { hostBridge?: unknown }).hostBridge;
});

describe("mergeClasses", () => {
  it.each([
    [["px-2 py-1", "px-4"], "py-1 px-4"],
    [["a", false, null, undefined, "", "b"], "a b"],
    [[["a", ["b"]], { c: true, d: false }], "a b c"],
    [["text-muted", "text-accent"], "text-accent"],
  ])("%j gives %s", (values, expected) => {
    expect(mergeClasses(...(values as Parameters<typeof mergeClasses>))).toBe(expected);
  });
});

describe("isHttpUrl", () => {
  it.each([
    ["https://example.org/path?q=1", true],
    ["HTTPS://EXAMPLE.ORG", true],
    ["http://127.0.0.1:8080", true],
    ["mailto:someone@example.org", false],
    ["/relative/path", false],
    ["", false],
    ["javascript:alert(1)", false],
    ["file:///etc/passwd", false],
  ])("%s is %s", (text, expected) => {
    expect(isHttpUrl(text)).toBe(expected);
  });
});

describe("openExternal", () => {
  it("in the host prevents the navigation and asks open_external, only logging a failure", async () => {
    const invoke = vi.fn(async () => {
      throw "refusing to open a non-web URL: ftp://x";
    });
    (globalThis as { hostBridge?: unknown }).hostBridge = { invoke };
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const click = { preventDefault: vi.fn() };
    openExternal("ftp://x", click);
    expect(click.preventDefault).toHaveBeenCalled();
    await new Promise((r) => setTimeout(r, 0));
    expect(invoke).toHaveBeenCalledWith("open_external", { url: "ftp://x" });
    expect(warn).toHaveBeenCalledWith("could not open ftp://x: refusing to open a non-web URL: ftp://x");
  });

  it("in a browser leaves a click to the link and opens only http(s) by itself", () => {
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const click = { preventDefault: vi.fn() };
    openExternal("https://example.org", click);
    expect(click.preventDefault).not.toHaveBeenCalled();
    expect(open).not.toHaveBeenCalled();
    openExternal("https://example.org/sign-in");
    expect(open).toHaveBeenCalledWith("https://example.org/sign-in", "_blank", "noopener");
    openExternal("javascript:alert(1)");
    expect(open).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith("refusing to open a non-http(s) url: javascript:alert(1)");
  });
});

describe("identicon", () => {
  it("draws the known pattern of the seed abc", () => {
    expect(fnv1a32("abc")).toBe(440_920_331);
    const _ = null;
    expect(identiconCells("abc")).toEqual([
      [_, 1, 0, 1, _],
      [4, 1, 3, 1, 4],
      [0, _, 1, _, 0],
      [_, _, 2, _, _],
      [3, 3, 0, 3, 3],
    ]);
  });

  it("hashes an empty seed to the offset basis and still draws, the same every time", () => {
    expect(fnv1a32("")).toBe(2_166_136_261);
    const cells = identiconCells("");
    expect(cells.flat().some((c) => c !== null)).toBe(true);
    expect(identiconCells("")).toEqual(cells);
    expect(identiconCells("abd")).not.toEqual(identiconCells("abc"));
  });
});

describe("fnv1aHash", () => {
  it.each([
    ["a", 3_826_002_220],
    ["agent-1", 3_813_959_584],
  ])("%s", (text, hash) => {
    expect(fnv1aHash(text)).toBe(hash);
  });
});

describe("paginate", () => {
  const rows = (n: number) => Array.from({ length: n }, (_, i) => i);
  it.each([
    [0, 0, 0, 1, 0],
    [41, 0, 0, 3, 20],
    [41, 2, 2, 3, 1],
    [41, 5, 2, 3, 1],
    [41, -1, 0, 3, 20],
    [40, 1, 1, 2, 20],
  ])("%d rows at page %d gives page %d of %d with %d rows", (n, page, used, count, len) => {
    const result = paginate(rows(n), page);
    expect(result).toMatchObject({ page: used, pageCount: count });
    expect(result.rows).toHaveLength(len);
    if (len > 0) expect(result.rows[0]).toBe(used * 20);
  });
});

describe("day ranges (New York time)", () => {
  it.each<[string, "from" | "to", string, { from: string; to: string } | null, { from: string; to: string }]>([
    ["a single day when to passes from", "to", "2026-05-10", { from: "2026-05-20", to: "2026-05-25" }, { from: "2026-05-10", to: "2026-05-10" }],
    ["from pulled to 31 days", "from", "2026-01-01", { from: "2026-03-01", to: "2026-03-15" }, { from: "2026-01-01", to: "2026-02-01" }],
    ["to pulled back 31 days", "to", "2026-03-15", { from: "2026-01-01", to: "2026-01-10" }, { from: "2026-02-12", to: "2026-03-15" }],
    ["a range kept as formed", "to", "2026-01-31", { from: "2026-01-01", to: "2026-01-05" }, { from: "2026-01-01", to: "2026-01-31" }],
    ["no range, from set", "from", "2026-02-20", null, { from: "2026-02-20", to: "2026-03-23" }],
    ["no range, to set", "to", "2026-03-20", null, { from: "2026-02-17", to: "2026-03-20" }],
    // 8 March to 8 April crosses the spring-forward day; the span is still 31 days.
    ["31 days across daylight saving", "to", "2026-04-08", { from: "2026-03-08", to: "2026-03-10" }, { from: "2026-03-08", to: "2026-04-08" }],
  ])("%s", (_name, end, day, current, expected) => {
    expect(clampDateRange(end, day, current)).toEqual(expected);
  });

  it("adds calendar days, not 24-hour steps, and reads missing parts as 1970-01-01", () => {
    expect(addDays("2026-03-07", 1)).toBe("2026-03-08");
    expect(addDays("2026-03-08", 1)).toBe("2026-03-09");
    expect(addDays("2026-11-01", 1)).toBe("2026-11-02");
    expect(dayStartMs("")).toBe(new Date(1970, 0, 1).getTime());
    expect(dayStartMs("2026")).toBe(new Date(2026, 0, 1).getTime());
  });

  it("makes the day daylight saving ends 25 hours long and the day it starts 23", () => {
    expect(dayEndMs("2026-11-01") - dayStartMs("2026-11-01")).toBe(25 * 3_600_000 - 1);
    expect(dayEndMs("2026-03-08") - dayStartMs("2026-03-08")).toBe(23 * 3_600_000 - 1);
    expect(dayEndMs("2026-06-01") + 1).toBe(dayStartMs("2026-06-02"));
  });
});

describe("heartbeat trace", () => {
  function parse(points: string) {
    return points.split(" ").map((p) => p.split(",").map(Number) as [number, number]);
  }

  it("follows the published Mulberry32 stream", () => {
    const draw = mulberry32(0);
    expect(Math.floor(draw() * 2 ** 32)).toBe(1144304738);
  });

  it("is the same for a seed, different across seeds, and stays inside the band", () => {
    const a = heartbeatPoints(fnv1a32("agent-1"));
    expect(heartbeatPoints(fnv1a32("agent-1"))).toBe(a);
    expect(heartbeatPoints(fnv1a32("agent-2"))).not.toBe(a);
    for (const seed of [0, 1, 0xffffffff, fnv1a32("agent-1")]) {
      const pts = parse(heartbeatPoints(seed));
      expect(pts[0]).toEqual([0, 14]);
      expect(pts.at(-1)).toEqual([132, 14]);
      for (const [x, y] of pts) {
        expect(y).toBeGreaterThanOrEqual(2);
        expect(y).toBeLessThanOrEqual(26);
        expect(x).toBeGreaterThanOrEqual(0);
        expect(x).toBeLessThanOrEqual(132);
      }
      // The spike rises well above the baseline somewhere in each beat.
      expect(Math.min(...pts.filter(([x]) => x < 66).map(([, y]) => y))).toBeLessThan(8);
    }
  });

  it("writes each number to one decimal in its shortest form", () => {
    const text = heartbeatPoints(7);
    expect(text.startsWith("0,14 ")).toBe(true);
    for (const pair of text.split(" ")) expect(pair).toMatch(/^-?\d+(\.\d)?,-?\d+(\.\d)?$/);
  });
});
