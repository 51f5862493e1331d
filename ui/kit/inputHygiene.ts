// Nothing the application asks the user to type is a sentence (addresses, market and model ids, agent
// names, codes), and a silently capitalised or corrected first letter would travel to the runtime; so
// every text field is switched to literal entry, including fields that appear later.

export const inputHygieneSkippedTypes: readonly string[] = [
  "button",
  "checkbox",
  "color",
  "file",
  "hidden",
  "image",
  "radio",
  "range",
  "reset",
  "submit",
];

function setUnlessPresent(element: Element, name: string, value: string): void {
  if (!element.hasAttribute(name)) element.setAttribute(name, value);
}

function treat(element: Element): void {
  const tag = element.tagName.toLowerCase();
  if (tag === "input") {
    if (inputHygieneSkippedTypes.includes((element as HTMLInputElement).type.toLowerCase())) return;
  } else if (tag !== "textarea") {
    return;
  }
  setUnlessPresent(element, "autocapitalize", "none");
  setUnlessPresent(element, "autocorrect", "off");
  // A textarea keeps the browser's spell checking.
  if (tag === "input") setUnlessPresent(element, "spellcheck", "false");
}

function treatTree(root: Element | Document): void {
  if (root instanceof Element) treat(root);
  root.querySelectorAll("input, textarea").forEach(treat);
}

export function installInputHygiene(root: Document = document): () => void {
  treatTree(root);
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      record.addedNodes.forEach((node) => {
        if (node instanceof Element) treatTree(node);
      });
    }
  });
  observer.observe(root.documentElement, { childList: true, subtree: true });
  return () => observer.disconnect();
}
