import { dropBidiControls } from "./bidi";

describe("dropBidiControls", () => {
  it.each([
    ["an override that would reverse the rest", "Scout\u202Eyrev\u202C", "Scoutyrev"],
    ["every embedding, override and pop", "\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee", "abcde"],
    ["every isolate and its pop", "\u2066a\u2067b\u2068c\u2069", "abc"],
    ["plain text, Arabic and Hebrew letters, marks left as they are", "Sports \u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD \u200E\u200F", "Sports \u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD \u200E\u200F"],
    ["the neighbours of the ranges", "\u2029\u202F\u2065\u206A", "\u2029\u202F\u2065\u206A"],
    ["empty", "", ""],
  ])("%s", (_what, text, shown) => {
    expect(dropBidiControls(text)).toBe(shown);
  });
});
