import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setLocale } from "../i18n";
import {
  AddressRow,
  DateRangePicker,
  HeartbeatLine,
  IdenticonAvatar,
  ListSkeleton,
  MarketLink,
  Pager,
  SectionSkeleton,
  SegmentedControl,
  tabPanelProps,
  Tabs,
  VenueChip,
  type DayRange,
} from ".";

beforeEach(() => setLocale("en"));
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  // @ts-expect-error jsdom has no matchMedia of its own
  delete window.matchMedia;
});

function TabsHarness({ onSelect }: { onSelect?: (id: string) => void }) {
  const [active, setActive] = useState("a");
  const tabs = [
    { id: "a", label: "Alpha" },
    { id: "b", label: "Beta", count: 3, alert: true },
    { id: "c", label: "Gamma", count: 0 },
  ];
  return (
    <>
      <Tabs
        group="run-sections"
        tabs={tabs}
        active={active}
        onSelect={(id) => {
          onSelect?.(id);
          setActive(id);
        }}
      />
      <div {...tabPanelProps("run-sections", active)}>panel {active}</div>
      <button type="button">after</button>
    </>
  );
}

describe("Tabs", () => {
  it("wraps with the arrow keys, jumps with Home and End, and moves focus along", async () => {
    const user = userEvent.setup();
    render(<TabsHarness />);
    const tab = (name: string) => screen.getByRole("tab", { name: new RegExp(name) });
    expect(tab("Alpha")).toHaveAttribute("aria-selected", "true");
    expect(tab("Alpha")).toHaveAttribute("aria-controls", "run-sections-panel-a");
    expect(screen.getByRole("tabpanel")).toHaveAttribute("aria-labelledby", "run-sections-tab-a");

    await user.click(tab("Gamma"));
    await user.keyboard("{ArrowRight}");
    expect(tab("Alpha")).toHaveAttribute("aria-selected", "true");
    expect(tab("Alpha")).toHaveFocus();
    await user.keyboard("{End}");
    expect(tab("Gamma")).toHaveFocus();
    await user.keyboard("{Home}{ArrowLeft}");
    expect(tab("Gamma")).toHaveAttribute("aria-selected", "true");
    expect(screen.getByRole("tabpanel")).toHaveTextContent("panel c");

    // Only the active tab is in the focus order, so Tab leaves the list.
    await user.tab();
    expect(screen.getByRole("button", { name: "after" })).toHaveFocus();
  });
});

describe("Pager", () => {
  it("is absent for one page and disables Prev and Next at the ends", async () => {
    const user = userEvent.setup();
    const onPage = vi.fn();
    const { rerender, container } = render(<Pager page={0} pageCount={1} onPage={onPage} />);
    expect(container).toBeEmptyDOMElement();
    rerender(<Pager page={0} pageCount={3} onPage={onPage} />);
    expect(screen.getByRole("button", { name: "Prev" })).toBeDisabled();
    expect(screen.getByText("1 / 3")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Next" }));
    expect(onPage).toHaveBeenCalledWith(1);
    rerender(<Pager page={2} pageCount={3} onPage={onPage} />);
    expect(screen.getByRole("button", { name: "Next" })).toBeDisabled();
  });
});

describe("SegmentedControl and skeletons", () => {
  it("shows the dash for an unknown count even when a count is given", async () => {
    const onChange = vi.fn();
    render(
      <SegmentedControl
        value="open"
        onChange={onChange}
        tabs={[
          { id: "open", label: "Open", count: 4 },
          { id: "failed", label: "Failed", count: 2, countUnknown: true, tone: "warn", hint: "Could not be read" },
        ]}
      />,
    );
    const failed = screen.getByRole("button", { name: /Failed/ });
    expect(failed).toHaveTextContent("Failed—");
    expect(failed).toHaveAttribute("title", "Could not be read");
    expect(screen.getByRole("button", { name: /Open/ })).toHaveAttribute("aria-pressed", "true");
    await userEvent.setup().click(failed);
    expect(onChange).toHaveBeenCalledWith("failed");
  });

  it("draw two rows or sections by default, named as loading", () => {
    render(
      <>
        <ListSkeleton />
        <SectionSkeleton />
      </>,
    );
    expect(screen.getByRole("list", { name: "Loading" }).querySelectorAll("[role=listitem]")).toHaveLength(2);
    expect(screen.getAllByTestId("section-skeleton")).toHaveLength(2);
  });
});

describe("AddressRow", () => {
  function stubClipboard(writeText: (text: string) => Promise<void>) {
    Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText } });
  }

  it("reads copied for 900 ms after a successful write", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(async () => {});
    stubClipboard(writeText);
    render(<AddressRow label="Wallet" value="0xabc123" />);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "copy" }));
    });
    expect(writeText).toHaveBeenCalledWith("0xabc123");
    expect(screen.getByRole("button", { name: "copied" })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(899));
    expect(screen.getByRole("button", { name: "copied" })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole("button", { name: "copy" })).toBeInTheDocument();
  });

  it("does not claim a copy the clipboard refused", async () => {
    stubClipboard(async () => {
      throw new DOMException("denied", "NotAllowedError");
    });
    render(<AddressRow value="0xdef" stacked />);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "copy" }));
    });
    expect(screen.queryByRole("button", { name: "copied" })).not.toBeInTheDocument();
  });

  it("keeps the full value as the tooltip of the one-line form", () => {
    render(<AddressRow value="0x1234567890abcdef" />);
    expect(screen.getByText("0x1234567890abcdef")).toHaveAttribute("title", "0x1234567890abcdef");
  });
});

describe("MarketLink and VenueChip", () => {
  it("links a Polymarket market through openExternal with the market id as tooltip", () => {
    render(<MarketLink marketId="m-1" question="Will it rain?" slug="rain" venue="polymarket" />);
    const link = screen.getByRole("link", { name: "Will it rain? ↗" });
    expect(link).toHaveAttribute("href", "https://polymarket.com/event/rain");
    expect(link).toHaveAttribute("rel", "noopener noreferrer");
    expect(link).toHaveAttribute("title", "m-1");
  });

  it("shows plain text for predict.fun and cuts a bare market id to 40 characters", () => {
    const id = "x".repeat(60);
    render(<MarketLink marketId={id} slug="rain" venue="predictfun" />);
    expect(screen.queryByRole("link")).not.toBeInTheDocument();
    expect(screen.getByText(`${"x".repeat(40)}…`)).toHaveAttribute("title", id);
  });

  it("prefers the short title under an event title and hides an event line equal to it", () => {
    const { rerender } = render(<MarketLink marketId="m" question="Q?" eventTitle="Election 2026" shortTitle="Candidate A" />);
    expect(screen.getByText("Candidate A")).toBeInTheDocument();
    expect(screen.getByText("Election 2026")).toBeInTheDocument();
    rerender(<MarketLink marketId="m" question=" election 2026 " eventTitle="Election 2026" />);
    expect(screen.getAllByText(/election 2026/i)).toHaveLength(1);
  });

  it.each([
    ["paper", "PAPER"],
    ["polymarket", "LIVE · Polymarket"],
    ["predictfun", "LIVE · predict.fun"],
    ["newvenue", "LIVE · newvenue"],
  ])("VenueChip of %s reads %s", (venue, text) => {
    render(<VenueChip venue={venue} />);
    expect(screen.getByText(text)).toBeInTheDocument();
  });
});

describe("DateRangePicker", () => {
  function Harness({ initial }: { initial: DayRange | null }) {
    const [value, setValue] = useState(initial);
    return (
      <>
        <DateRangePicker value={value} onChange={setValue} />
        <output>{value ? `${value.from}..${value.to}` : "none"}</output>
      </>
    );
  }

  it("clamps a new end and clears the whole range when one input is emptied", () => {
    render(<Harness initial={{ from: "2026-01-01", to: "2026-01-05" }} />);
    expect(screen.getByTitle("Filter by day — a range of at most 31 days")).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText("To day"), { target: { value: "2026-03-15" } });
    expect(screen.getByRole("status")).toHaveTextContent("2026-02-12..2026-03-15");
    fireEvent.change(screen.getByLabelText("From day"), { target: { value: "" } });
    expect(screen.getByRole("status")).toHaveTextContent("none");
    expect(screen.queryByRole("button", { name: "Clear day range" })).not.toBeInTheDocument();
  });

  it("clears with the × button", async () => {
    render(<Harness initial={{ from: "2026-01-01", to: "2026-01-05" }} />);
    await userEvent.setup().click(screen.getByRole("button", { name: "Clear day range" }));
    expect(screen.getByRole("status")).toHaveTextContent("none");
  });
});

describe("HeartbeatLine and IdenticonAvatar", () => {
  function reducedMotion(reduce: boolean) {
    window.matchMedia = vi.fn(
      (query: string) =>
        ({ matches: reduce && query.includes("reduce"), addEventListener() {}, removeEventListener() {} }) as unknown as MediaQueryList,
    );
  }

  it("draws the trace still under reduced motion", () => {
    reducedMotion(true);
    const raf = vi.spyOn(window, "requestAnimationFrame");
    const { container } = render(<HeartbeatLine active seed={42} ariaLabel="running" />);
    expect(screen.getByRole("img", { name: "running" })).toBeInTheDocument();
    expect(container.querySelectorAll("polyline")).toHaveLength(2);
    expect(raf).not.toHaveBeenCalled();
    expect(container.querySelector("g")).toHaveAttribute("transform", "translate(0 0)");
  });

  it("draws the trace still where the host draws the page without compositing", () => {
    reducedMotion(false);
    document.documentElement.dataset.drawing = "plain";
    try {
      const raf = vi.spyOn(window, "requestAnimationFrame");
      const { container } = render(<HeartbeatLine active seed={42} />);
      expect(container.querySelectorAll("polyline")).toHaveLength(2);
      expect(raf).not.toHaveBeenCalled();
      expect(container.querySelector("g")).toHaveAttribute("transform", "translate(0 0)");
    } finally {
      delete document.documentElement.dataset.drawing;
    }
  });

  it("scrolls while active and stops its frame loop on unmount", () => {
    reducedMotion(false);
    let next: FrameRequestCallback | undefined;
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((cb) => {
      next = cb;
      return 7;
    });
    const cancel = vi.spyOn(window, "cancelAnimationFrame").mockImplementation(() => {});
    vi.spyOn(performance, "now").mockReturnValue(3250);
    const { container, unmount } = render(<HeartbeatLine active seed={42} />);
    act(() => next!(0));
    expect(container.querySelector("g")).toHaveAttribute("transform", "translate(-66 0)");
    unmount();
    expect(cancel).toHaveBeenCalledWith(7);
  });

  it("lies flat when inactive, whatever the seed, and hides itself without a label", () => {
    const { container } = render(<HeartbeatLine active={false} seed={99} />);
    const svg = container.querySelector("svg")!;
    expect(svg).toHaveAttribute("aria-hidden", "true");
    expect(container.querySelector("polyline")).toBeNull();
    expect(container.querySelector("line")).toHaveAttribute("stroke-opacity", "0.5");
  });

  it("renders one square per filled identicon cell at the given size", () => {
    const { container } = render(<IdenticonAvatar seed="abc" size={18} />);
    const svg = container.querySelector("svg")!;
    expect(svg).toHaveAttribute("width", "18");
    expect(svg.querySelectorAll("rect")).toHaveLength(17);
    expect(svg.querySelector("rect")).toHaveAttribute("fill", "var(--accent-hover)");
  });
});

describe("HelpTip", () => {
  it("opens its tooltip on hovering, before and after its chunk has arrived", async () => {
    vi.resetModules();
    const { HelpTip } = await import("./HelpTip");
    const user = userEvent.setup();
    render(
      <>
        <HelpTip text="first" />
        <HelpTip text="second" />
      </>,
    );
    for (const [index, text] of ["first", "second"].entries()) {
      const marker = screen.getAllByRole("button", { name: "What is this?" })[index]!;
      await user.hover(marker);
      expect(await screen.findByRole("tooltip")).toHaveTextContent(text);
      await user.unhover(marker);
      await user.keyboard("{Escape}");
      await waitFor(() => expect(screen.queryByRole("tooltip")).not.toBeInTheDocument());
    }
  });

  it("opens its tooltip at once on keyboard focus and closes on leaving", async () => {
    const user = userEvent.setup();
    const { SectionHeading } = await import(".");
    render(
      <>
        <SectionHeading hint="Orders the agent placed today">Orders</SectionHeading>
        <button type="button">elsewhere</button>
      </>,
    );
    expect(screen.getByRole("heading", { level: 2, name: /Orders/ })).toBeInTheDocument();
    await user.tab();
    expect(screen.getByRole("button", { name: "What is this?" })).toHaveFocus();
    expect(await screen.findByRole("tooltip")).toHaveTextContent("Orders the agent placed today");
    await user.tab();
    expect(screen.queryByRole("tooltip")).not.toBeInTheDocument();
  });

  it("inside a dialog opens over it; on the page gives way to a dialog opened over it", async () => {
    const user = userEvent.setup();
    const { HelpTip } = await import(".");
    const { ConfirmDialog } = await import("../dialogs");
    function Page() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <HelpTip text="on the page" />
          <button type="button" onClick={() => setOpen(true)}>
            open
          </button>
          <ConfirmDialog open={open} title="Stop all" confirmLabel="Stop all" onConfirm={() => undefined} onCancel={() => setOpen(false)}>
            <HelpTip text="in the dialog" />
          </ConfirmDialog>
        </>
      );
    }
    render(<Page />);
    await user.hover(screen.getByRole("button", { name: "What is this?" }));
    expect(await screen.findByRole("tooltip")).toHaveTextContent("on the page");
    // Opened without the pointer leaving the page's marker, as a shortcut would.
    act(() => screen.getByRole("button", { name: "open" }).click());
    await waitFor(() => expect(screen.queryByText("on the page")).not.toBeInTheDocument());
    await user.hover(within(screen.getByRole("dialog")).getByRole("button", { name: "What is this?" }));
    expect(await screen.findByRole("tooltip")).toHaveTextContent("in the dialog");
  });
});
