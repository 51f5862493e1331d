import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { WindowedList, type RowSlot } from "./WindowedList";

// jsdom has no layout: these tests give the document, the scroll box and each row a size, so the list
// windows as it does in a browser (a 200 px box, 20 px rows).
const rowHeight = 20;
const boxHeight = 200;
const scrollTops = new WeakMap<Element, number>();
const stubs: Array<[object, string, PropertyDescriptor | undefined]> = [];

function stub(target: object, name: string, get: (this: HTMLElement) => number, set?: (this: HTMLElement, value: number) => void) {
  stubs.push([target, name, Object.getOwnPropertyDescriptor(target, name)]);
  Object.defineProperty(target, name, { configurable: true, get, ...(set ? { set } : {}) });
}

function installLayout() {
  stub(HTMLElement.prototype, "clientHeight", function () {
    if (this === document.documentElement) return 780;
    return this.classList.contains("box") ? boxHeight : 0;
  });
  stub(HTMLElement.prototype, "offsetHeight", function () {
    return this.tagName === "LI" ? rowHeight : 0;
  });
  stub(
    Element.prototype,
    "scrollTop",
    function () {
      return scrollTops.get(this) ?? 0;
    },
    function (value) {
      scrollTops.set(this, value);
    },
  );
}

function removeLayout() {
  for (const [target, name, original] of stubs.splice(0).reverse()) {
    if (original) Object.defineProperty(target, name, original);
    else delete (target as Record<string, unknown>)[name];
  }
}

const items = Array.from({ length: 500 }, (_, i) => `row ${i}`);

function Rows({ restoreKey, keep }: { restoreKey?: string; keep?: string[] }) {
  return (
    <WindowedList
      items={items}
      itemKey={(item) => item}
      estimateSize={rowHeight}
      scrollerClassName="box"
      keep={keep}
      {...(restoreKey ? { restoreKey } : {})}
      aria-label="rows"
      renderItem={(item, _index, slot: RowSlot | undefined) => (
        <li key={item} {...slot}>
          <button type="button">{item}</button>
        </li>
      )}
    />
  );
}

const shown = () => screen.getAllByRole("listitem").map((row) => row.textContent);

/** Renders and lets one frame pass: a list that restores no place finds its scroll box in the next frame. */
async function renderInFrame(ui: Parameters<typeof render>[0]) {
  const rendered = render(ui);
  await act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
  return rendered;
}
const box = () => document.querySelector(".box") as HTMLElement;

function scrollTo(top: number) {
  act(() => {
    box().scrollTop = top;
    fireEvent.scroll(box());
  });
}

describe("WindowedList", () => {
  beforeEach(installLayout);
  afterEach(removeLayout);

  it("mounts only the rows near the view, in index order, and follows the scroll", async () => {
    await renderInFrame(<Rows />);
    expect(shown().length).toBeLessThan(40);
    expect(shown().slice(0, 3)).toEqual(["row 0", "row 1", "row 2"]);
    scrollTo(300 * rowHeight);
    expect(shown()).toContain("row 305");
    expect(shown()).not.toContain("row 0");
    const rendered = shown().map((text) => Number(text?.slice(4)));
    expect(rendered).toEqual([...rendered].sort((a, b) => a - b));
  });

  it("keeps the focused row and its neighbours mounted, so Tab goes on from where focus is", async () => {
    await renderInFrame(<Rows />);
    screen.getByRole("button", { name: "row 2" }).focus();
    scrollTo(400 * rowHeight);
    expect(screen.getByRole("button", { name: "row 2" })).toHaveFocus();
    expect(shown()).toEqual(expect.arrayContaining(["row 1", "row 2", "row 3", "row 400"]));
    await userEvent.tab();
    expect(screen.getByRole("button", { name: "row 3" })).toHaveFocus();
    await userEvent.tab({ shift: true });
    await userEvent.tab({ shift: true });
    expect(screen.getByRole("button", { name: "row 1" })).toHaveFocus();
    // Once focus leaves the list, rows far from the view are let go.
    act(() => screen.getByRole("button", { name: "row 1" }).blur());
    expect(shown()).not.toContain("row 2");
  });

  it("keeps a row named in keep mounted however far the list scrolls", async () => {
    await renderInFrame(<Rows keep={["row 7"]} />);
    scrollTo(450 * rowHeight);
    expect(shown()).toContain("row 7");
    expect(shown()).not.toContain("row 8");
  });

  it("comes back where it was scrolled when a list of the same name mounts again", async () => {
    const { unmount } = await renderInFrame(<Rows restoreKey="restore-test" />);
    scrollTo(250 * rowHeight);
    unmount();
    render(<Rows restoreKey="restore-test" />);
    expect(box().scrollTop).toBe(250 * rowHeight);
    expect(shown()).toContain("row 252");
    expect(shown()).not.toContain("row 0");
  });
});

describe("WindowedList without layout", () => {
  it("renders every row in flow when the document has no size (jsdom)", () => {
    render(<Rows />);
    expect(screen.getAllByRole("listitem")).toHaveLength(items.length);
    expect(screen.getAllByRole("listitem")[0]).not.toHaveAttribute("style");
  });
});
