// A runtime client for the settings panels' tests: each method answers from a script (a value, a function
// of the params, or a deferred answer the test settles later) and every call is recorded.

import { SidecarClient } from "../../runtime-client/sidecarClient";

type Script = (params: any) => unknown;

export type Deferred<T = unknown> = { promise: Promise<T>; resolve: (value: T) => void; reject: (reason: unknown) => void };

export function deferred<T = unknown>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export function scriptedClient(script: Record<string, Script>) {
  const calls: { method: string; params: any }[] = [];
  const client = new SidecarClient(async (method, params) => {
    calls.push({ method, params: structuredClone(params) });
    const answer = script[method];
    if (!answer) throw new Error(`unscripted call ${method}`);
    return answer(params);
  });
  return {
    client,
    calls,
    script,
    /** The params of every call of one method, in order. */
    paramsOf: (method: string) => calls.filter((c) => c.method === method).map((c) => c.params),
  };
}
