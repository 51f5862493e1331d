// A name a user typed, quoted inside a sentence: cut to the length any name field allows, whole in its
// tooltip, and free to break anywhere, so another client's very long name cannot stretch the sentence
// past its box.

import { truncateText } from "../format";
import { mergeClasses } from "../cn";

/** The longest name the sentence shows; the name fields hold 64 characters. */
export const nameInTextMaxChars = 64;

export function NameInText({ name, className }: { name: string; className?: string }) {
  return (
    <bdi title={name.length > nameInTextMaxChars ? name : undefined} className={mergeClasses("[overflow-wrap:anywhere]", className)}>
      {truncateText(name, nameInTextMaxChars)}
    </bdi>
  );
}
