export * from "./routes";
export { pushRoute, backRoute, type RouteStack } from "./stack";
export { useNavigation, type Navigation } from "./useNavigation";
export { keepRouteForReload, takeKeptRoute } from "./keptRoute";
