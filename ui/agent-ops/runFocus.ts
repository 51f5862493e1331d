/** What a row hands over with a run id when it opens that run's detail. */
export type RunFocus = { clientOrderId?: string; marketId?: string; label?: string };
