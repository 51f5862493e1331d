import { act, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Presence } from "./Presence";

const fade = { y: 8, duration: 200 };

// Shows the text it was first given, as a form shows the draft it loaded when it mounted.
function Draft({ text }: { text: string }) {
  const [draft] = useState(text);
  return <p>{draft}</p>;
}

function view(id: string, text: string) {
  return (
    <Presence id={id} enter={fade} exit={fade}>
      <Draft text={text} />
    </Presence>
  );
}

describe("Presence", () => {
  afterEach(() => {
    // @ts-expect-error jsdom has no animate of its own
    delete Element.prototype.animate;
  });

  it("swaps the view at once where elements cannot animate", () => {
    const { rerender } = render(view("a", "first"));
    rerender(view("b", "second"));
    expect(screen.getByText("second")).toBeInTheDocument();
    expect(screen.queryByText("first")).not.toBeInTheDocument();
  });

  it("keeps the old view until its fade ends, then brings in the newest key, fresh even when it is the old one's", () => {
    const running: { onfinish: (() => void) | null; cancel: () => void; keyframes: Keyframe[] }[] = [];
    Element.prototype.animate = vi.fn(function (keyframes: Keyframe[]) {
      const animation = { onfinish: null, cancel: vi.fn(), keyframes };
      running.push(animation);
      return animation as unknown as Animation;
    }) as unknown as typeof Element.prototype.animate;

    const { rerender } = render(view("a", "first"));
    expect(running).toHaveLength(0);
    rerender(view("b", "second"));
    rerender(view("c", "third"));
    expect(screen.getByText("first")).toBeInTheDocument();
    // While it fades out it takes no input.
    expect(screen.getByText("first").closest("[inert]")).not.toBeNull();
    expect(running).toHaveLength(1);
    expect(running[0]!.keyframes[1]).toMatchObject({ opacity: 0 });

    act(() => running[0]!.onfinish?.());
    expect(screen.getByText("third")).toBeInTheDocument();
    expect(screen.getByText("third").closest("[inert]")).toBeNull();
    expect(screen.queryByText("first")).not.toBeInTheDocument();
    expect(running[1]!.keyframes[0]).toEqual({ opacity: 0, transform: "translateY(8px)" });

    // Away and straight back before the fade ends: a new visit, so the view comes in anew after the fade
    // instead of keeping the state of the one fading out.
    rerender(view("d", "fourth"));
    const leaving = running[2]!;
    rerender(view("c", "third, opened again"));
    expect(leaving.cancel).not.toHaveBeenCalled();
    expect(screen.getByText("third")).toBeInTheDocument();
    act(() => leaving.onfinish?.());
    expect(screen.getByText("third, opened again")).toBeInTheDocument();
    expect(screen.queryByText("fourth")).not.toBeInTheDocument();
  });
});
