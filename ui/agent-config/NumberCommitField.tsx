// A whole-number field that stores each keystroke forming a whole number and shows the stored value again
// when the user leaves it, so a half-typed or invalid text is never kept.

import { useState } from "react";
import { inputClass } from "./formParts";

export function NumberCommitField({
  label,
  value,
  onCommit,
}: {
  label: string;
  value: number;
  onCommit: (next: number) => void;
}) {
  const [text, setText] = useState<string | null>(null);
  return (
    <label className="flex flex-col gap-1 text-[12px] text-muted">
      {label}
      <input
        type="text"
        inputMode="numeric"
        className={`${inputClass} w-[140px] font-mono`}
        value={text ?? String(value)}
        onChange={(e) => {
          const typed = e.target.value;
          setText(typed);
          if (/^\s*\d+\s*$/.test(typed)) onCommit(Number(typed));
        }}
        onBlur={() => setText(null)}
      />
    </label>
  );
}
