import { chatThreadTitle } from "./chatThreadTitle";

describe("chatThreadTitle", () => {
  it.each([
    [{ title: "Plan", preview: "hello" }, "Plan"],
    [{ title: null, preview: "hello" }, "hello"],
    [{ preview: "hello" }, "hello"],
    [{ title: null, preview: null }, "Untitled chat"],
    // A blank name would leave the row with nothing to click on.
    [{ title: "", preview: "" }, "Untitled chat"],
  ])("%j is listed as %s", (summary, expected) => {
    expect(chatThreadTitle(summary)).toBe(expected);
  });
});
