import { afterEach, expect, it } from "vitest";
import { installInputHygiene } from "./inputHygiene";

let stop: () => void = () => undefined;
afterEach(() => {
  stop();
  document.body.innerHTML = "";
});

const attrs = (el: Element) => ["autocapitalize", "autocorrect", "spellcheck"].map((name) => el.getAttribute(name));
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

it("treats text fields present at installation and added later, and leaves the rest alone", async () => {
  document.body.innerHTML = `<input id="text"><input id="own" autocapitalize="words"><textarea id="area"></textarea>`;
  stop = installInputHygiene(document);
  expect(attrs(document.getElementById("text")!)).toEqual(["none", "off", "false"]);
  expect(attrs(document.getElementById("own")!)).toEqual(["words", "off", "false"]);
  expect(attrs(document.getElementById("area")!)).toEqual(["none", "off", null]);

  const dialog = document.createElement("div");
  dialog.innerHTML = `<input type="password" id="pw"><input type="number" id="num"><input type="checkbox" id="cb"><input type="file" id="file"><input type="submit" id="go"><span id="plain"></span>`;
  document.body.append(dialog);
  const lone = document.createElement("input");
  document.body.append(lone);
  await settle();
  expect(attrs(document.getElementById("pw")!)).toEqual(["none", "off", "false"]);
  expect(attrs(document.getElementById("num")!)).toEqual(["none", "off", "false"]);
  for (const id of ["cb", "file", "go", "plain"]) expect(attrs(document.getElementById(id)!)).toEqual([null, null, null]);
  expect(attrs(lone)).toEqual(["none", "off", "false"]);
});
