import { useMediaQuery } from "../theme";

/** True while the system asks for reduced motion; false where media queries are unavailable. */
export function usePrefersReducedMotion(): boolean {
  return useMediaQuery("(prefers-reduced-motion: reduce)");
}
