import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { OnboardingSlides } from "./OnboardingSlides";

let hidden = false;
beforeEach(() => {
  vi.useFakeTimers();
  hidden = false;
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
});
afterEach(() => vi.useRealTimers());

const setHidden = (value: boolean) =>
  act(() => {
    hidden = value;
    document.dispatchEvent(new Event("visibilitychange"));
  });

const shown = () => document.querySelector('[data-slide][aria-hidden="false"]')?.getAttribute("data-slide");
const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));
const dot = (title: string) => screen.getByRole("button", { name: `Show: ${title}` });

describe("slides", () => {
  it("take turns every five seconds and wrap after the last", () => {
    render(<OnboardingSlides />);
    expect(shown()).toBe("agent");
    expect(dot("An agent that works for you")).toHaveAttribute("aria-current", "true");
    wait(4_999);
    expect(shown()).toBe("agent");
    wait(1);
    expect(shown()).toBe("trading");
    wait(5_000);
    expect(shown()).toBe("learn");
    wait(5_000);
    expect(shown()).toBe("agent");
  });

  it("a dot shows its slide and starts the five seconds again, also on the slide already shown", () => {
    render(<OnboardingSlides />);
    wait(3_000);
    fireEvent.click(dot("It learns from every result"));
    expect(shown()).toBe("learn");
    expect(dot("An agent that works for you")).not.toHaveAttribute("aria-current");
    wait(4_000);
    fireEvent.click(dot("It learns from every result"));
    wait(4_000);
    expect(shown()).toBe("learn");
    wait(1_000);
    expect(shown()).toBe("agent");
  });

  it("rest while the window is hidden and take five seconds afresh once it shows again", () => {
    render(<OnboardingSlides />);
    wait(4_000);
    setHidden(true);
    wait(60_000);
    expect(shown()).toBe("agent");
    setHidden(false);
    wait(4_999);
    expect(shown()).toBe("agent");
    wait(1);
    expect(shown()).toBe("trading");
  });
});
