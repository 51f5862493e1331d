import { clsx, type ClassValue } from "clsx";
import { createTailwindMerge } from "tailwind-merge";
import { classMergeConfig } from "./classGroups";

export type { ClassValue };

// Built from our own class groups on first use; see classGroups.ts.
const mergeClassList = createTailwindMerge(classMergeConfig);

/** Joins class values and resolves conflicting utility classes so that the later one wins. */
export function mergeClasses(...values: ClassValue[]): string {
  return mergeClassList(clsx(values));
}
