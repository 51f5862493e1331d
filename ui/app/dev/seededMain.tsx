// A development page: the whole application over the browser build's mock, started in the named state of
// `?seed=fresh|fixtures|wallet|busy|lists|skills`, on the dashboard or on the route named by `&route=` (e.g. `chats`).
// End-to-end tests and the benchmarks reach their screens through it. Not part of the application.

import { hostInvoke } from "../../runtime-client/host";
import { loadMockRuntime } from "../../runtime-client/mockRuntime";
import { applySeed, isSeedName, seedNames } from "../../runtime-client/mock/seeds";
import { mountApp } from "../mountApp";

const query = new URLSearchParams(window.location.search);
const seed = query.get("seed");

function refuse(text: string): void {
  const note = document.createElement("pre");
  note.setAttribute("role", "alert");
  note.textContent = text;
  document.getElementById("root")?.replaceChildren(note);
}

if (hostInvoke()) {
  refuse("the seeded page runs only in a plain browser, over the mock runtime");
} else if (!isSeedName(seed)) {
  refuse(`unknown seed ${JSON.stringify(seed)}: open this page with ?seed=${seedNames.join("|")}`);
} else {
  // The benchmarks leave the seeding out of what they measure. The mock stands in for the runtime, which
  // the desktop window never loads as a script, so fetching and starting it is part of the seeding too.
  performance.mark("seed-start");
  const mock = await loadMockRuntime();
  await applySeed(mock.pageMockRuntime(), seed);
  performance.mark("seed-end");
  // End-to-end tests reach the mock's state here for what no runtime call makes (a name longer than
  // any field lets one type).
  (window as { tavrelinSeededMock?: unknown }).tavrelinSeededMock = mock.pageMockRuntime();
  mountApp(query.get("route") ?? undefined);
}
