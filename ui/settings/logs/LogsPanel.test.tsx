import { fireEvent, render, screen } from "@testing-library/react";
import { installFakeHostBridge } from "../../runtime-client/testing/fakeHostBridge";
import { deferred } from "../testing/scriptedClient";
import { LogsPanel } from "./LogsPanel";

const files = [
  { id: "a", label: "Runtime output", path: "/logs/a.log", exists: true, size: 4 },
  { id: "b", label: "Previous run", path: "/logs/b.log", exists: true, size: 4 },
  { id: "c", label: "Runtime log", path: "/logs/c.log", exists: false, size: 0 },
];

describe("LogsPanel files", () => {
  it("drops a tail answer for a file no longer selected, and shows no text for a missing file", async () => {
    const host = installFakeHostBridge();
    const tails: Record<string, ReturnType<typeof deferred<string>>> = { a: deferred<string>(), b: deferred<string>() };
    host.answer("logs_list", () => files);
    host.answer("logs_tail", (args) => tails[args.id as string]!.promise);
    try {
      render(<LogsPanel />);
      const select = await screen.findByLabelText("Log file");
      fireEvent.change(select, { target: { value: "b" } });
      tails.b!.resolve("text of b");
      expect(await screen.findByText("text of b")).toBeInTheDocument();
      tails.a!.resolve("text of a");
      await new Promise((r) => setTimeout(r, 20));
      expect(screen.queryByText("text of a")).toBeNull();
      expect(screen.getByText("/logs/b.log")).toBeInTheDocument();

      fireEvent.change(select, { target: { value: "c" } });
      expect(await screen.findByText("This file does not exist yet.")).toBeInTheDocument();
      expect(screen.getByRole("button", { name: "Copy all" })).toBeDisabled();
    } finally {
      host.remove();
    }
  });

  it("says so without a host", async () => {
    render(<LogsPanel />);
    expect(await screen.findByText(/this browser build has none/)).toBeInTheDocument();
  });
});
