import { fireEvent, render, screen } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { SwitchRow } from "./formParts";

it("names a switch row's switch by its label, markup or text, and not by its hint", () => {
  const onToggle = vi.fn();
  render(
    <>
      <SwitchRow label={<code>web-search</code>} hint="(disabled globally)" checked={false} onToggle={onToggle} />
      <SwitchRow label="Advocate" checked onToggle={() => {}} />
    </>,
  );
  fireEvent.click(screen.getByRole("switch", { name: "web-search" }));
  expect(onToggle).toHaveBeenCalledTimes(1);
  expect(screen.getByRole("switch", { name: "Advocate" })).toBeChecked();
});
