// The searchable list of commands opened with Ctrl/Cmd+K. The command-menu kit does the matching and
// the keyboard movement; choosing an item runs it and closes the palette.

import { Command, defaultFilter } from "cmdk";
import { useRef, useState, type KeyboardEvent } from "react";
import { Search } from "lucide-react";
import * as DialogPrimitive from "@radix-ui/react-dialog";
import { mergeClasses } from "../../kit/cn";
import { DialogOverlay, DialogPortal, Dialog } from "../../kit/dialogs";
import { useTranslate } from "../../kit/i18n";
import { paletteKindLabelKeys, type PaletteCommand } from "./paletteCommands";

// An item's value carries its place in the list, so that two commands with one label stay apart; only the
// label is matched against the typed text. A danger command ranks below every other match.
const matchLabel = (_value: string, search: string, keywords?: string[]) => {
  const score = defaultFilter(keywords?.[0] ?? "", search);
  if (score <= 0) return 0;
  return keywords?.[1] === "danger" ? score / 2 : 0.5 + score / 2;
};

const itemValue = (command: PaletteCommand, index: number) => `${command.label}\u0000${index}`;

export type CommandPaletteProps = { open: boolean; onClose: () => void; commands: readonly PaletteCommand[] };

export function CommandPalette({ open, onClose, commands }: CommandPaletteProps) {
  const t = useTranslate();
  return (
    <Dialog open={open} onOpenChange={(next) => (next ? undefined : onClose())}>
      <DialogPortal>
        <DialogOverlay className="bg-[rgba(8,8,14,0.5)] backdrop-blur-[3px]" />
        {/* The wrapper holds the position; the panel inside carries the entry animation's own transform. */}
        <DialogPrimitive.Content className="fixed left-1/2 top-[12vh] z-50 w-[min(540px,calc(100vw-32px))] -translate-x-1/2 outline-none">
          <div className="dialog-panel overflow-hidden rounded-[14px] border border-line bg-raised shadow-soft">
          <DialogPrimitive.Title className="sr-only">{t("components.commandPalette.title")}</DialogPrimitive.Title>
          <DialogPrimitive.Description className="sr-only">{t("components.commandPalette.description")}</DialogPrimitive.Description>
          <PaletteMenu commands={commands} onClose={onClose} />
          </div>
        </DialogPrimitive.Content>
      </DialogPortal>
    </Dialog>
  );
}

/**
 * The menu inside the open palette (mounted afresh at each opening). The kit highlights the first match
 * as the user types, and Enter chooses it; a danger command is never highlighted that way, only by the
 * arrow keys or the pointer.
 */
function PaletteMenu({ commands, onClose }: { commands: readonly PaletteCommand[]; onClose: () => void }) {
  const t = useTranslate();
  const [picked, setPicked] = useState("");
  // Set by the user's own moves just before the kit changes the highlight in answer to them.
  const deliberate = useRef(false);
  // Each refusal is a value of its own, so the kit takes it even right after the previous one.
  const refusals = useRef(0);
  const dangerValues = new Set(commands.flatMap((command, index) => (command.kind === "danger" ? [itemValue(command, index)] : [])));

  const onValueChange = (next: string) => {
    const chosen = deliberate.current;
    deliberate.current = false;
    if (dangerValues.has(next) && !chosen) {
      refusals.current += 1;
      setPicked(`\u0000none\u0000${refusals.current}`);
    } else {
      setPicked(next);
    }
  };

  return (
    <Command
      label={t("components.commandPalette.title")}
      loop
      filter={matchLabel}
      value={picked}
      onValueChange={onValueChange}
      onKeyDown={(event) => {
        if (movesHighlight(event)) deliberate.current = true;
      }}
    >
      <div className="flex items-center gap-2 border-b border-line px-3">
        <Search size={15} className="text-muted" aria-hidden="true" />
        <Command.Input
          autoFocus
          placeholder={t("components.commandPalette.placeholder")}
          onValueChange={() => {
            deliberate.current = false;
          }}
          className="h-11 w-full rounded-none border-0 bg-transparent p-0 text-[13.5px] text-text shadow-none outline-none placeholder:text-muted focus:shadow-none"
        />
      </div>
      <Command.List
        className="max-h-[320px] overflow-y-auto p-1.5"
        onPointerMoveCapture={() => {
          deliberate.current = true;
        }}
      >
        <Command.Empty className="px-3 py-6 text-center text-[12.5px] text-muted">{t("components.commandPalette.noResults")}</Command.Empty>
        {commands.map((command, index) => (
          <Command.Item
            key={`${index}:${command.label}`}
            value={itemValue(command, index)}
            keywords={[command.label, command.kind]}
            onSelect={() => {
              command.run();
              onClose();
            }}
            className={mergeClasses(
              "flex cursor-pointer items-center gap-3 rounded-md px-3 py-2 text-[13px] text-text data-[selected=true]:bg-accent-weak",
              command.kind === "danger" && "text-danger",
            )}
          >
            <span className="min-w-0 flex-1 truncate">{command.label}</span>
            <span className="shrink-0 text-[10px] uppercase tracking-wide text-muted">{t(paletteKindLabelKeys[command.kind])}</span>
          </Command.Item>
        ))}
      </Command.List>
    </Command>
  );
}

// The kit's own keys for moving the highlight (with its Ctrl bindings).
function movesHighlight(event: KeyboardEvent<HTMLDivElement>): boolean {
  if (["ArrowDown", "ArrowUp", "Home", "End"].includes(event.key)) return true;
  return event.ctrlKey && ["n", "j", "p", "k"].includes(event.key);
}
