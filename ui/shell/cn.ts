import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

export type { ClassValue };

/** Joins class values and resolves conflicting utility classes so that the later one wins. */
export function mergeClasses(...values: ClassValue[]): string {
  return twMerge(clsx(values));
}
