// The per-thread options menu of the chat list and the sidebar. The panel lives in a layer on the
// document body at a fixed window position, so no scrolling list clips it. The row that holds the
// trigger carries the `group` class: the trigger shows while the pointer is over that row.

import { EllipsisVertical, Pencil, Trash2 } from "lucide-react";
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import { createPortal, flushSync } from "react-dom";
import { useTranslate } from "../kit/i18n";
import "./chat.css";

export type ChatThreadMenuProps = {
  onRename: () => void;
  onDelete: () => void;
};

const menuWidthPx = 150;
const edgeMarginPx = 8;
const gapPx = 4;

type MenuPosition = { top: number; left: number };

export function ChatThreadMenu({ onRename, onDelete }: ChatThreadMenuProps) {
  const t = useTranslate();
  const [position, setPosition] = useState<MenuPosition | null>(null);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const open = position !== null;

  useEffect(() => {
    if (!open) return;
    const close = () => setPosition(null);
    const onMouseDown = (event: MouseEvent) => {
      const target = event.target as Node;
      // A press on the trigger is left to its own click, which closes the menu.
      if (panelRef.current?.contains(target) || triggerRef.current?.contains(target)) return;
      close();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      close();
      triggerRef.current?.focus();
    };
    // Attached at once: the menu opens on a click, after its own press is over, and a timer could let a
    // quick press outside slip by (the browser takes input before timers).
    document.addEventListener("mousedown", onMouseDown);
    document.addEventListener("keydown", onKeyDown);
    panelRef.current?.querySelector<HTMLButtonElement>("[role=menuitem]")?.focus();
    return () => {
      document.removeEventListener("mousedown", onMouseDown);
      document.removeEventListener("keydown", onKeyDown);
    };
  }, [open]);

  const toggle = (event: ReactMouseEvent<HTMLButtonElement>) => {
    event.stopPropagation();
    if (open) {
      setPosition(null);
      return;
    }
    const rect = event.currentTarget.getBoundingClientRect();
    setPosition({ top: rect.bottom + gapPx, left: Math.max(edgeMarginPx, rect.right - menuWidthPx) });
  };

  const choose = (action: () => void) => (event: ReactMouseEvent) => {
    event.stopPropagation();
    // Closed before the action runs, so what the action opens (a rename field) owns the focus.
    flushSync(() => setPosition(null));
    action();
  };

  return (
    <>
      <button
        ref={triggerRef}
        type="button"
        aria-label={t("chat.menu.open")}
        title={t("chat.menu.open")}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={toggle}
        className={`grid h-6 w-6 shrink-0 place-items-center rounded-sm border-0 bg-transparent p-0 text-muted transition-opacity hover:bg-surface-2 hover:shadow-none hover:text-text focus-visible:opacity-100 ${
          open ? "opacity-100" : "opacity-0 group-hover:opacity-100"
        }`}
      >
        <EllipsisVertical size={15} aria-hidden />
      </button>
      {position &&
        createPortal(
          <div
            ref={panelRef}
            role="menu"
            aria-label={t("chat.menu.open")}
            style={{ position: "fixed", top: position.top, left: position.left, minWidth: menuWidthPx }}
            className="chat-menu-layer z-[1000]"
          >
            <div className="rounded-md border border-line bg-raised p-1 text-[13px] shadow-card">
              <MenuItem icon={<Pencil size={14} aria-hidden />} label={t("chat.menu.rename")} onChoose={choose(onRename)} />
              <MenuItem
                icon={<Trash2 size={14} aria-hidden />}
                label={t("chat.menu.delete")}
                onChoose={choose(onDelete)}
                danger
              />
            </div>
          </div>,
          document.body,
        )}
    </>
  );
}

function MenuItem(props: { icon: ReactNode; label: string; onChoose: (event: ReactMouseEvent) => void; danger?: boolean }) {
  return (
    <button
      type="button"
      role="menuitem"
      // The document's outside-press listener must not see presses on an item.
      onMouseDown={(event) => event.stopPropagation()}
      onClick={props.onChoose}
      className={`flex w-full items-center gap-2 rounded-sm border-0 bg-transparent px-2.5 py-1.5 text-left hover:bg-surface-2 hover:shadow-none focus-visible:bg-surface-2 focus-visible:outline-none ${
        props.danger ? "text-danger" : "text-text"
      }`}
    >
      {props.icon}
      {props.label}
    </button>
  );
}
