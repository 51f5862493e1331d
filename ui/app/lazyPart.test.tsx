import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Component, type ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setLocale } from "../kit/i18n";
import { lazyPart } from "./lazyPart";

beforeEach(() => setLocale("en"));
afterEach(() => {
  vi.restoreAllMocks();
});

function Greeting({ name }: { name: string }) {
  return <p>Hello {name}</p>;
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

class Outer extends Component<{ children: ReactNode }, { error: string | null }> {
  override state = { error: null as string | null };
  static getDerivedStateFromError(error: Error) {
    return { error: error.message };
  }
  override render() {
    return this.state.error ? <p>outer caught {this.state.error}</p> : this.props.children;
  }
}

describe("lazyPart", () => {
  it("shows the placeholder while the chunk loads, then the part with its props", async () => {
    const chunk = deferred<typeof Greeting>();
    const Part = lazyPart(() => chunk.promise);
    const { container } = render(<Part name="Ada" />);
    expect(container.querySelector("[data-part-loading]")).not.toBeNull();
    expect(screen.getByLabelText("Loading")).toBeInTheDocument();
    chunk.resolve(Greeting);
    expect(await screen.findByText("Hello Ada")).toBeInTheDocument();
    expect(container.querySelector("[data-part-loading]")).toBeNull();
  });

  it("reports a failed fetch in place, in the current locale, and fetches again on Retry", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const load = vi.fn<() => Promise<typeof Greeting>>().mockRejectedValueOnce(new Error("Failed to fetch module")).mockResolvedValue(Greeting);
    const Part = lazyPart(load);
    render(
      <>
        <p>beside</p>
        <Part name="Bo" />
      </>,
    );
    expect(await screen.findByRole("alert")).toHaveTextContent("This part of Tavrelin could not be loaded: Failed to fetch module");
    expect(screen.getByText("beside")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("Hello Bo")).toBeInTheDocument();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it("fetches once for a preload and the render after it", async () => {
    const load = vi.fn(async () => Greeting);
    const Part = lazyPart(load, () => <p>wait</p>);
    Part.preload();
    render(<Part name="Cy" />);
    expect(await screen.findByText("Hello Cy")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("leaves an error the part itself throws to the boundary outside", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const Broken = () => {
      throw new Error("bad row");
    };
    const Part = lazyPart(async () => Broken);
    render(
      <Outer>
        <Part />
      </Outer>,
    );
    expect(await screen.findByText("outer caught bad row")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Retry" })).not.toBeInTheDocument();
  });
});
