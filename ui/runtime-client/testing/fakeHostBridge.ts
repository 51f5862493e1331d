// A stand-in for the page bridge that the desktop host injects, for jsdom tests: records commands,
// answers them from per-command handlers, and delivers events to listeners. Listening can be held back
// to test what happens before the host confirms it.

import type { HostEvent } from "../host";

type Handler = (args: Record<string, unknown>) => unknown;
type Listener = { event: string; handler: (e: HostEvent) => void; attached: boolean };

export type FakeHostBridge = {
  calls: { command: string; args: Record<string, unknown> }[];
  answer(command: string, handler: Handler): void;
  emit(event: string, payload: unknown): void;
  /** Listeners that are attached and not detached. */
  attached(event?: string): number;
  /** Hold listen confirmations until `confirmListening` is called. */
  holdListening(): void;
  confirmListening(): Promise<void>;
  remove(): void;
};

export function installFakeHostBridge(): FakeHostBridge {
  const handlers = new Map<string, Handler>();
  const listeners: Listener[] = [];
  const held: (() => void)[] = [];
  let holding = false;
  const calls: FakeHostBridge["calls"] = [];

  const bridge = {
    invoke(command: string, args: Record<string, unknown>): Promise<unknown> {
      calls.push({ command, args });
      const handler = handlers.get(command);
      if (!handler) return Promise.reject(`unknown command ${command}`);
      try {
        return Promise.resolve(handler(args));
      } catch (reason) {
        return Promise.reject(reason);
      }
    },
    listen(event: string, handler: (e: HostEvent) => void): Promise<() => void> {
      const listener: Listener = { event, handler, attached: false };
      listeners.push(listener);
      const detach = () => {
        listener.attached = false;
        const at = listeners.indexOf(listener);
        if (at >= 0) listeners.splice(at, 1);
      };
      return new Promise((resolve) => {
        const confirm = () => {
          listener.attached = true;
          resolve(detach);
        };
        if (holding) held.push(confirm);
        else confirm();
      });
    },
  };
  (globalThis as { hostBridge?: unknown }).hostBridge = bridge;

  return {
    calls,
    answer: (command, handler) => void handlers.set(command, handler),
    emit(event, payload) {
      for (const l of [...listeners]) if (l.event === event && l.attached) l.handler({ event, payload });
    },
    attached: (event) => listeners.filter((l) => l.attached && (event === undefined || l.event === event)).length,
    holdListening: () => void (holding = true),
    async confirmListening() {
      holding = false;
      for (const confirm of held.splice(0)) confirm();
      await Promise.resolve();
      await Promise.resolve();
    },
    remove: () => void delete (globalThis as { hostBridge?: unknown }).hostBridge,
  };
}
