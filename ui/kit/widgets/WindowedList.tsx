// A list that mounts only the rows near the visible part of its scroll area once it is long, so a list of
// thousands of rows costs what a screenful costs. Rows stay in index order in the document (Tab and screen
// readers walk them as before); the row holding focus, its neighbours and any row named in `keep` stay
// mounted however far they scroll away, so neither focus nor a row's own state (a field being edited) is
// lost. Without layout (jsdom) every row is rendered in flow.

import { defaultRangeExtractor, measureElement, useVirtualizer, type Range, type VirtualItem, type Virtualizer } from "@tanstack/react-virtual";
import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState, type CSSProperties, type FocusEvent, type ReactNode } from "react";
import { flushSync } from "react-dom";

/** What a windowed row puts on its root element so the list can place and measure it. */
export type RowSlot = {
  ref: (element: HTMLElement | null) => void;
  "data-index": number;
  /** The row's place in the whole list, for assistive technology that sees only the mounted rows. */
  "aria-setsize": number;
  "aria-posinset": number;
  style: CSSProperties;
};

export type WindowedListProps<T> = {
  items: readonly T[];
  itemKey: (item: T, index: number) => string;
  /** Renders one row: its root `<li>` takes `slot` when the list is windowed. */
  renderItem: (item: T, index: number, slot: RowSlot | undefined) => ReactNode;
  /** A typical row height in pixels, used until a row is measured. */
  estimateSize: number;
  /** The space between rows in pixels (the flow layout's gap). */
  gap?: number;
  /** Keys of rows that must stay mounted wherever the list is scrolled. */
  keep?: readonly string[];
  /** Given, the list scrolls inside a box of its own with this class; else inside its scrolling ancestor. */
  scrollerClassName?: string;
  /** Where the list was scrolled is kept under this name and restored when a list of that name mounts. */
  restoreKey?: string;
  /** The list's element: a `<ul>` of `<li>` rows, or a `<div>` of `<div>` rows for a run of mixed entries. */
  as?: "ul" | "div";
  /** Lists this long or shorter are rendered whole. */
  windowFrom?: number;
  className?: string;
  style?: CSSProperties;
  "aria-label"?: string;
  "data-testid"?: string;
};

export const windowedListFrom = 60;
const overscanRows = 8;

type SavedPlace = { offset: number; measured?: VirtualItem[] };
/** Where each named list was scrolled, and its rows' measured sizes, so the same offset shows the same rows. */
const savedPlaces = new Map<string, SavedPlace>();

/** Whether the document has layout (a browser) or none (jsdom, where every size reads 0). */
function documentHasLayout(): boolean {
  return typeof document !== "undefined" && document.documentElement.clientHeight > 0;
}

function scrollingAncestor(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === "auto" || overflow === "scroll") return node;
  }
  return null;
}

export function WindowedList<T>(props: WindowedListProps<T>) {
  const { items, windowFrom = windowedListFrom } = props;
  // Asked once per list: asked in a later render, while the page has changes not laid out yet, the size
  // would force a layout of the whole page there.
  const [hasLayout] = useState(documentHasLayout);
  const windowed = items.length > windowFrom && hasLayout;
  const List = props.as ?? "ul";
  const list = windowed ? (
    <Windowed {...props} />
  ) : (
    <List className={props.className} style={props.style} aria-label={props["aria-label"]} data-testid={props["data-testid"]}>
      {items.map((item, index) => props.renderItem(item, index, undefined))}
    </List>
  );
  return props.scrollerClassName === undefined ? list : <div className={props.scrollerClassName}>{list}</div>;
}

function Windowed<T>(props: WindowedListProps<T>) {
  const { items, itemKey, renderItem, estimateSize, gap = 0, keep, restoreKey, className, style } = props;
  const own = props.scrollerClassName !== undefined;
  // One ref for either element the list may be.
  const list = useRef<HTMLUListElement & HTMLDivElement>(null);
  const List = props.as ?? "ul";
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [scrollMargin, setScrollMargin] = useState(0);
  const [focusedKey, setFocusedKey] = useState<string | null>(null);

  const keys = useMemo(() => items.map(itemKey), [items, itemKey]);
  const [saved] = useState(() => (restoreKey === undefined ? undefined : savedPlaces.get(restoreKey)));
  const pinned = useMemo(() => {
    const wanted = new Set(keep);
    if (focusedKey !== null) wanted.add(focusedKey);
    const indexes: number[] = [];
    keys.forEach((key, index) => {
      if (!wanted.has(key)) return;
      // The focused row's neighbours stay too, so Tab and Shift+Tab always find the next row in place.
      if (key === focusedKey) indexes.push(index - 1, index, index + 1);
      else indexes.push(index);
    });
    return indexes.filter((index) => index >= 0 && index < keys.length);
  }, [keys, keep, focusedKey]);

  const rangeExtractor = useCallback(
    (range: Range) => (pinned.length === 0 ? defaultRangeExtractor(range) : [...new Set([...defaultRangeExtractor(range), ...pinned])].sort((a, b) => a - b)),
    [pinned],
  );

  // Sizes come from the resize observer, which reports them right after the browser's own layout. Read
  // when a row mounts, a size would force the whole page's layout inside React's commit of that row, the
  // longest part of a list's first paint; a row keeps the size already known until it is observed.
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const observedSizes = useRef(false);
  const measure = useCallback(
    (element: HTMLElement, entry: ResizeObserverEntry | undefined, instance: Virtualizer<HTMLElement, HTMLElement>) => {
      const index = instance.indexFromElement(element);
      const known = instance.itemSizeCache.get(instance.options.getItemKey(index)) ?? instance.measurementsCache[index]?.size ?? estimateSize;
      if (entry === undefined && typeof ResizeObserver === "function") return known;
      const size = measureElement(element, entry, instance);
      // A changed size makes the virtualizer call onChange at the end of the observer's delivery.
      if (entry && size !== known) observedSizes.current = true;
      return size;
    },
    [estimateSize],
  );

  const virtualizer = useVirtualizer<HTMLElement, HTMLElement>({
    count: items.length,
    measureElement: measure,
    onChange: () => {
      if (!observedSizes.current) return;
      observedSizes.current = false;
      // The rows move to their measured places before the frame that measured them is painted.
      flushSync(redraw);
    },
    getScrollElement: () => scroller,
    estimateSize: () => estimateSize,
    getItemKey: (index) => keys[index] ?? index,
    // The first frame, drawn before the scroller is known, holds only the rows the window's height can
    // show; the rows beyond it come with the next render, once the scroller is found.
    overscan: scroller ? overscanRows : 0,
    gap,
    scrollMargin,
    rangeExtractor,
    initialRect: { width: 0, height: window.innerHeight },
    ...(saved ? { initialOffset: saved.offset, ...(saved.measured ? { initialMeasurementsCache: saved.measured } : {}) } : {}),
  });

  // Finding the scroller reads styles, and the sizes it then reads need the page's layout. A list that
  // restores a place must scroll before its first paint; any other list is first drawn from the window's
  // height at offset 0 and looks for its scroller in the next frame, where that layout is made anyway, so
  // the commit that mounts it never waits for one.
  const findScroller = useCallback(() => {
    const element = list.current;
    if (!element) return;
    const target = own ? element.parentElement : scrollingAncestor(element);
    setScroller(target);
    if (target && saved) target.scrollTop = saved.offset;
  }, [own, saved]);
  useLayoutEffect(() => {
    if (saved) findScroller();
  }, [saved, findScroller]);
  useEffect(() => {
    if (saved) return;
    const frame = requestAnimationFrame(findScroller);
    return () => cancelAnimationFrame(frame);
  }, [saved, findScroller]);

  // The list's place inside its scrolling ancestor moves when what is above it changes. Measured after every
  // render on purpose: what moves the list lies outside it, so no list of inputs can say when; the check
  // below ends the chain once the margin is measured.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const element = list.current;
    if (own || !element || !scroller) return;
    // Boxes are read in the viewport's pixels, scroll offsets in the page's: they differ by the root's zoom.
    // The zoom is read as the engine holds it where it can be: worked out from a rounded offsetHeight it
    // is off by a little, which a list scrolled millions of pixels down turns into rows drawn off screen.
    const box = scroller.getBoundingClientRect();
    const exact = (scroller as HTMLElement & { currentCSSZoom?: number }).currentCSSZoom;
    const zoom = typeof exact === "number" && exact > 0 ? exact : scroller.offsetHeight > 0 ? box.height / scroller.offsetHeight : 1;
    const margin = (element.getBoundingClientRect().top - box.top) / zoom - scroller.clientTop + scroller.scrollTop;
    if (Math.abs(margin - scrollMargin) >= 1) setScrollMargin(margin);
  });

  useLayoutEffect(() => {
    if (!scroller || restoreKey === undefined) return;
    const remember = () => {
      if (list.current?.isConnected) savedPlaces.set(restoreKey, { offset: scroller.scrollTop });
    };
    scroller.addEventListener("scroll", remember, { passive: true });
    return () => {
      scroller.removeEventListener("scroll", remember);
      const place = savedPlaces.get(restoreKey);
      if (place) savedPlaces.set(restoreKey, { ...place, measured: virtualizer.measurementsCache });
    };
    // The virtualizer is one object for the life of the list.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [scroller, restoreKey]);

  const onFocus = (event: FocusEvent<HTMLElement>) => {
    const row = (event.target as HTMLElement).closest("[data-index]");
    const index = row ? Number(row.getAttribute("data-index")) : NaN;
    const key = keys[index];
    if (key !== undefined && key !== focusedKey) setFocusedKey(key);
  };
  const onBlur = (event: FocusEvent<HTMLElement>) => {
    const next = event.relatedTarget as Node | null;
    if (!next || !event.currentTarget.contains(next)) setFocusedKey(null);
  };

  const margin = virtualizer.options.scrollMargin;
  // A row whose place did not change gets the same slot object, so a memoised row is not rendered again
  // when the list renders for another row (a measurement, a scroll, a key press in one row's field).
  const slots = useRef(new Map<string, RowSlot>());
  const slotFor = (key: string, index: number, top: number): RowSlot => {
    const held = slots.current.get(key);
    if (held && held["data-index"] === index && held["aria-setsize"] === items.length && held.style.transform === `translateY(${top}px)`) return held;
    const slot: RowSlot = {
      ref: virtualizer.measureElement,
      "data-index": index,
      "aria-setsize": items.length,
      "aria-posinset": index + 1,
      style: { position: "absolute", top: 0, left: 0, right: 0, transform: `translateY(${top}px)` },
    };
    slots.current.set(key, slot);
    return slot;
  };
  const rows = virtualizer.getVirtualItems();
  // Slots of rows no longer mounted are let go.
  if (slots.current.size > rows.length * 2) {
    const mounted = new Set(rows.map((row) => String(row.key)));
    for (const key of slots.current.keys()) if (!mounted.has(key)) slots.current.delete(key);
  }
  return (
    <List
      ref={list}
      className={className}
      style={{ ...style, position: "relative", height: virtualizer.getTotalSize() }}
      onFocus={onFocus}
      onBlur={onBlur}
      aria-label={props["aria-label"]}
      data-testid={props["data-testid"]}
    >
      {rows.map((row) => {
        const item = items[row.index];
        if (item === undefined) return null;
        return renderItem(item, row.index, slotFor(String(row.key), row.index, row.start - margin));
      })}
    </List>
  );
}
