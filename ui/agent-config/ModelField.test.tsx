import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import type { ModelList } from "../runtime-client/types";
import { ModelField } from "./ModelField";

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function Harness({ credId, initial, listModels }: { credId: string; initial: string; listModels: (id: string) => Promise<ModelList> }) {
  const [model, setModel] = useState(initial);
  return (
    <>
      <ModelField credId={credId} model={model} onChange={setModel} listModels={listModels} />
      <output data-testid="model">{model}</output>
    </>
  );
}

describe("ModelField", () => {
  it("drops the answer of a superseded credential", async () => {
    const answers = { "a:1": deferred<ModelList>(), "b:1": deferred<ModelList>() };
    const list = (id: string) => answers[id as keyof typeof answers].promise;
    const { rerender } = render(<Harness credId="a:1" initial="m" listModels={list} />);
    rerender(<Harness credId="b:1" initial="m" listModels={list} />);
    await act(async () => answers["b:1"].resolve({ ok: true, models: [{ id: "m" }, { id: "b-model" }] }));
    await act(async () => answers["a:1"].resolve({ ok: true, models: [{ id: "m" }, { id: "a-model" }] }));
    expect(screen.getByRole("option", { name: "b-model" })).toBeInTheDocument();
    expect(screen.queryByRole("option", { name: "a-model" })).toBeNull();
  });

  it("falls back to the maker's default model for a maker gateway that cannot list, and fills an empty model", async () => {
    render(<Harness credId="halvorn:gateway" initial="" listModels={() => Promise.reject(new Error("offline"))} />);
    const select = await screen.findByRole("combobox", { name: "model" });
    // The empty model is filled one render after the list shows; a loaded machine can see that render.
    await waitFor(() => expect(screen.getByTestId("model")).toHaveTextContent("deepseek-v4-flash"));
    expect(within(select).getAllByRole("option").map((o) => o.textContent)).toEqual(["deepseek-v4-flash", "custom…"]);
    // "custom…" turns the field into free text and it stays so.
    fireEvent.change(select, { target: { value: "__custom__" } });
    expect(screen.getByRole("textbox", { name: "model" })).toHaveAttribute("placeholder", "model id");
  });

  it("shows free text with the read warning for another gateway that cannot list", async () => {
    render(<Harness credId="openai:key" initial="gpt" listModels={() => Promise.reject(new Error("401"))} />);
    expect(await screen.findByText("could not read this gateway's models: 401")).toBeInTheDocument();
    expect(screen.getByRole("textbox", { name: "model" })).toHaveValue("gpt");
  });

  it("groups by vendor only with two or more, and keeps a model the list lacks", async () => {
    const oneVendor = { ok: true, models: [{ id: "x", vendor: "v" }, { id: "y", vendor: "v" }] };
    const { unmount } = render(<Harness credId="c:1" initial="x" listModels={async () => oneVendor} />);
    await screen.findByRole("option", { name: "y" });
    expect(document.querySelectorAll("optgroup")).toHaveLength(0);
    unmount();
    const twoVendors = { ok: true, models: [{ id: "x", vendor: "v" }, { id: "z", vendor: "w" }, { id: "plain" }] };
    render(<Harness credId="c:1" initial="old" listModels={async () => twoVendors} />);
    await screen.findByRole("option", { name: "z" });
    expect([...document.querySelectorAll("optgroup")].map((g) => g.getAttribute("label"))).toEqual(["v", "w"]);
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual(["old", "plain", "x", "z", "custom…"]);
    expect(screen.getByText("not in this gateway's list — kept as configured")).toBeInTheDocument();
  });
});
