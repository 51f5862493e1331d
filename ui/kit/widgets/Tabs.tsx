import { useRef, type KeyboardEvent, type ReactNode } from "react";
import { mergeClasses } from "../cn";

export type TabItem = { id: string; label: ReactNode; count?: number; alert?: boolean };

const tabId = (group: string, id: string) => `${group}-tab-${id}`;
const panelId = (group: string, id: string) => `${group}-panel-${id}`;

/** The properties of the element that shows one tab's content. */
export function tabPanelProps(group: string, id: string) {
  return { role: "tabpanel" as const, id: panelId(group, id), "aria-labelledby": tabId(group, id) };
}

export function Tabs({
  group,
  tabs,
  active,
  onSelect,
}: {
  group: string;
  tabs: readonly TabItem[];
  active: string;
  onSelect: (id: string) => void;
}) {
  const buttons = useRef(new Map<string, HTMLButtonElement>());

  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    if (tabs.length === 0) return;
    const index = Math.max(0, tabs.findIndex((tab) => tab.id === active));
    let next: number;
    switch (event.key) {
      case "ArrowRight":
        next = (index + 1) % tabs.length;
        break;
      case "ArrowLeft":
        next = (index - 1 + tabs.length) % tabs.length;
        break;
      case "Home":
        next = 0;
        break;
      case "End":
        next = tabs.length - 1;
        break;
      default:
        return;
    }
    event.preventDefault();
    const id = tabs[next]!.id;
    onSelect(id);
    buttons.current.get(id)?.focus();
  }

  return (
    <div role="tablist" onKeyDown={onKeyDown} className="flex gap-1 border-b border-line">
      {tabs.map((tab) => {
        const selected = tab.id === active;
        return (
          <button
            key={tab.id}
            ref={(el) => {
              if (el) buttons.current.set(tab.id, el);
              else buttons.current.delete(tab.id);
            }}
            type="button"
            role="tab"
            id={tabId(group, tab.id)}
            aria-selected={selected}
            aria-controls={panelId(group, tab.id)}
            tabIndex={selected ? 0 : -1}
            onClick={() => onSelect(tab.id)}
            className={mergeClasses(
              "-mb-px inline-flex items-center gap-1.5 rounded-none border-0 border-b-2 bg-transparent px-3 py-2 shadow-none hover:bg-transparent hover:shadow-none",
              selected ? "border-accent font-semibold text-text" : "border-transparent text-text-2 hover:text-text",
            )}
          >
            <span>{tab.label}</span>
            {tab.count !== undefined ? (
              <span
                className={mergeClasses(
                  "font-mono text-[12px]",
                  tab.alert ? "rounded-full bg-warn-weak px-1.5 font-semibold text-warn" : "text-muted",
                )}
              >
                {tab.count}
              </span>
            ) : null}
          </button>
        );
      })}
    </div>
  );
}
