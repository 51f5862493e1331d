/** 32-bit FNV-1a over the text's UTF-16 code units, as an unsigned integer. */
export function fnv1a32(text: string): number {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return h >>> 0;
}

/** The same hash under the name the agent workspace uses to seed its heartbeat line. */
export const fnv1aHash = fnv1a32;
