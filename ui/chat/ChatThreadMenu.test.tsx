import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ChatThreadMenu } from "./ChatThreadMenu";

function placeTrigger(right: number, bottom = 40) {
  const trigger = screen.getByRole("button", { name: "Thread options" });
  trigger.getBoundingClientRect = () => ({ right, bottom, left: right - 24, top: bottom - 24, width: 24, height: 24, x: right - 24, y: bottom - 24, toJSON: () => ({}) });
  return trigger;
}

/** Lets the zero-delay timer that attaches the document listeners run. */
const listenersAttached = () => act(() => new Promise((resolve) => setTimeout(resolve, 5)));

describe("ChatThreadMenu", () => {
  it("opens in a layer on the body below the trigger, kept 8 px inside the left edge", async () => {
    const { container } = render(<ChatThreadMenu onRename={() => {}} onDelete={() => {}} />);
    await userEvent.click(placeTrigger(300));
    let menu = screen.getByRole("menu");
    expect(menu.parentElement).toBe(document.body);
    expect(container.contains(menu)).toBe(false);
    expect(menu.style).toMatchObject({ position: "fixed", top: "44px", left: "150px", minWidth: "150px" });
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["Rename", "Delete"]);

    await userEvent.click(placeTrigger(100));
    await userEvent.click(placeTrigger(100));
    menu = screen.getByRole("menu");
    expect(menu.style.left).toBe("8px");
  });

  it("closes on an outside press or Escape, but not on the press that opened it", async () => {
    render(<ChatThreadMenu onRename={() => {}} onDelete={() => {}} />);
    const trigger = placeTrigger(300);
    fireEvent.mouseDown(trigger);
    fireEvent.click(trigger);
    await listenersAttached();
    expect(screen.getByRole("menu")).toBeInTheDocument();

    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();

    fireEvent.click(trigger);
    await listenersAttached();
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("closes the menu and then runs the chosen item; an item's press does not count as outside", async () => {
    const calls: string[] = [];
    render(
      <ChatThreadMenu
        onRename={() => calls.push(`rename, menu open: ${screen.queryByRole("menu") !== null}`)}
        onDelete={() => calls.push("delete")}
      />,
    );
    fireEvent.click(placeTrigger(300));
    await listenersAttached();
    const rename = screen.getByRole("menuitem", { name: "Rename" });
    fireEvent.mouseDown(rename);
    expect(screen.getByRole("menu")).toBeInTheDocument();
    fireEvent.click(rename);
    expect(screen.queryByRole("menu")).toBeNull();

    fireEvent.click(placeTrigger(300));
    fireEvent.click(screen.getByRole("menuitem", { name: "Delete" }));
    expect(calls).toEqual(["rename, menu open: false", "delete"]);
  });

  it("removes its document listeners and timer when unmounted while open", async () => {
    const removed = vi.spyOn(document, "removeEventListener");
    const { unmount } = render(<ChatThreadMenu onRename={() => {}} onDelete={() => {}} />);
    fireEvent.click(placeTrigger(300));
    await listenersAttached();
    unmount();
    expect(removed.mock.calls.map(([type]) => type)).toEqual(expect.arrayContaining(["mousedown", "keydown"]));
    removed.mockRestore();
    expect(screen.queryByRole("menu")).toBeNull();
  });
});
