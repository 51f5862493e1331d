import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";
import { setLocale } from "../kit/i18n";
import { AgentSummary } from "./AgentSummary";

beforeEach(() => setLocale("en"));

const rows = Array.from({ length: 12 }, (_, i) => `| row ${i} | ok |`).join("\n");
const text = `Intro\nSecond\n| Market | Call |\n|---|---|\n${rows}`;

describe("AgentSummary", () => {
  it("shows whole blocks up to the clamp and toggles to every line", async () => {
    render(<AgentSummary text={text} />);
    expect(screen.getByText("Intro")).toBeInTheDocument();
    expect(screen.getByRole("columnheader", { name: "Market" })).toBeInTheDocument();
    expect(screen.getByText("row 4")).toBeInTheDocument();
    expect(screen.queryByText("row 5")).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Show all 15 lines" }));
    expect(screen.getByText("row 11")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Show less" }));
    expect(screen.queryByText("row 11")).not.toBeInTheDocument();
  });

  it("has no toggle within the clamp and renders markup as text", () => {
    const { container } = render(<AgentSummary text={"## Plan\n**<img src=x onerror=alert(1)>** done"} clampLines={30} />);
    expect(screen.queryByRole("button")).not.toBeInTheDocument();
    expect(screen.getByRole("heading", { level: 2, name: "Plan" })).toBeInTheDocument();
    expect(container.querySelector("img")).toBeNull();
    expect(container.querySelector("strong")?.textContent).toBe("<img src=x onerror=alert(1)>");
  });
});
