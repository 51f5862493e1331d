import { act, render, screen } from "@testing-library/react";
import { useLayoutEffect } from "react";
import { describe, expect, it } from "vitest";
import { createShellStore, type ShellStore } from "../../kit/state/shellState";
import { useShellState } from "./useShellState";

// A child's layout effect runs after the first render and before the hook subscribes.
function ChangeBeforeSubscribing({ store }: { store: ShellStore }) {
  useLayoutEffect(() => store.update({ pendingApprovals: 3 }), [store]);
  return null;
}

function Shown({ store, early }: { store: ShellStore; early?: boolean }) {
  const state = useShellState(store);
  return (
    <>
      <p>{`approvals ${state.pendingApprovals}, locked ${state.walletLocked}, unlock open ${state.unlockOpen}`}</p>
      {early ? <ChangeBeforeSubscribing store={store} /> : null}
    </>
  );
}

describe("useShellState", () => {
  it("shows every later change of the store, the store's own rules applied", () => {
    const store = createShellStore();
    render(<Shown store={store} />);
    expect(screen.getByText("approvals 0, locked false, unlock open false")).toBeInTheDocument();
    act(() => store.update({ walletLocked: true }));
    expect(screen.getByText("approvals 0, locked true, unlock open true")).toBeInTheDocument();
    act(() => store.update((s) => ({ pendingApprovals: s.pendingApprovals + 2 })));
    expect(screen.getByText("approvals 2, locked true, unlock open true")).toBeInTheDocument();
  });

  it("does not miss a change made between the first render and its subscription", () => {
    const store = createShellStore();
    render(<Shown store={store} early />);
    expect(screen.getByText("approvals 3, locked false, unlock open false")).toBeInTheDocument();
  });
});
