export const pageSize = 20;

export type Page<T> = { rows: T[]; page: number; pageCount: number };

/** One page of a client-side list, with the page index clamped to the pages there are. */
export function paginate<T>(rows: readonly T[], page: number): Page<T> {
  const pageCount = Math.max(1, Math.ceil(rows.length / pageSize));
  const wanted = Number.isFinite(page) ? Math.floor(page) : 0;
  const used = Math.min(Math.max(0, wanted), pageCount - 1);
  return { rows: rows.slice(used * pageSize, used * pageSize + pageSize), page: used, pageCount };
}
