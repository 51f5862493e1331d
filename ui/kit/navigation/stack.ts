// The navigation stack as pure functions: push appends, back lands on the section root.

import { sectionRootOf, type RouteId } from "./routes";

export type RouteStack = readonly RouteId[];

export function pushRoute(stack: RouteStack, route: RouteId): RouteStack {
  return [...stack, route];
}

export function backRoute(stack: RouteStack): RouteStack {
  const current = stack[stack.length - 1];
  if (current === undefined) return stack;
  const root = sectionRootOf(current);
  if (root === current) return stack;
  const at = stack.lastIndexOf(root);
  if (at >= 0) return stack.slice(0, at + 1);
  return [...stack.slice(0, -1), root];
}
