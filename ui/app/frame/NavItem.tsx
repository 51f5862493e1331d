import { Bot, LayoutDashboard, MessagesSquare } from "lucide-react";
import { mergeClasses } from "../../kit/cn";
import { bareButton } from "../../kit";
import { expanderGlyphs } from "./glyphs";
import type { RouteId } from "../../kit/navigation";

export type NavIconName = "dashboard" | "agents" | "chat";

export function NavIcon({ icon }: { icon: NavIconName }) {
  const props = { size: 15, strokeWidth: 1.7, "aria-hidden": true } as const;
  if (icon === "dashboard") return <LayoutDashboard {...props} />;
  if (icon === "agents") return <Bot {...props} />;
  return <MessagesSquare {...props} />;
}

/** The 3 px accent bar at the left edge of the selected row. */
export function SelectedMarker() {
  return <span data-testid="selected-marker" aria-hidden="true" className="absolute inset-y-1 left-0 w-[3px] rounded-r bg-accent" />;
}

export const rowClasses = (selected: boolean) =>
  mergeClasses(
    bareButton,
    "relative flex w-full items-center gap-2 rounded-md px-2.5 py-1.5 text-left text-[13px] text-text-2 hover:bg-surface-2 hover:text-text",
    selected && "bg-accent-weak text-text",
  );

export type NavItemProps = {
  id: RouteId;
  label: string;
  icon: NavIconName;
  current: RouteId;
  onClick: (id: RouteId) => void;
  badge?: number;
  expanded?: boolean;
};

export function NavItem({ id, label, icon, current, onClick, badge, expanded }: NavItemProps) {
  const selected = current === id;
  return (
    <button
      type="button"
      className={rowClasses(selected)}
      aria-current={selected ? "page" : undefined}
      aria-expanded={expanded}
      onClick={() => onClick(id)}
    >
      {selected ? <SelectedMarker /> : null}
      <NavIcon icon={icon} />
      <span className="min-w-0 flex-1 truncate font-medium">{label}</span>
      {badge !== undefined ? (
        <span className="rounded-full bg-accent px-1.5 font-mono text-[10.5px] font-semibold leading-[17px] text-on-accent">{badge}</span>
      ) : null}
      {expanded !== undefined ? (
        <span aria-hidden="true" className="text-[10px] text-muted">
          {expanded ? expanderGlyphs[0] : expanderGlyphs[1]}
        </span>
      ) : null}
    </button>
  );
}
