import { useCallback, useMemo, useState } from "react";
import { initialRoute, type RouteId } from "./routes";
import { backRoute, pushRoute, type RouteStack } from "./stack";

export type Navigation = {
  current: RouteId;
  navigate: (route: RouteId) => void;
  back: () => void;
};

/** The stack of route ids, kept for the life of the root component; `navigate` and `back` never change. */
export function useNavigation(start: RouteId = initialRoute): Navigation {
  const [stack, setStack] = useState<RouteStack>(() => [start]);
  const navigate = useCallback((route: RouteId) => setStack((s) => pushRoute(s, route)), []);
  // The wizard hands its close an event or other argument; it is ignored.
  const back = useCallback(() => setStack((s) => backRoute(s)), []);
  const current = stack[stack.length - 1] ?? initialRoute;
  return useMemo(() => ({ current, navigate, back }), [current, navigate, back]);
}
