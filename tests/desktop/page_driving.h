#pragma once

// Page-script helpers for tests that drive the UI as a user would: wait for what the page shows, find
// controls by their visible text, type into React's controlled inputs, and reach a settings panel through
// the top bar. Put after kReportPrelude; the page script runs again at every load of the page.

namespace desktop_e2e {

constexpr const char* kPageDriving = R"(
const rpc = (method, params) => hostBridge.invoke('sidecar_rpc', {method, params});
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const until = async (what, test, seconds = 60) => {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > deadline)
      throw new Error('no ' + what + ' after ' + seconds + ' s: ' + document.body.innerText.slice(0, 400));
    await pause(100);
  }
};
const shown = (e) => e && e.getClientRects().length > 0;
const byText = (selector, text) =>
  [...document.querySelectorAll(selector)].filter(shown).find((e) => e.textContent.trim() === text);
const lastByText = (selector, text) =>
  [...document.querySelectorAll(selector)].filter(shown).filter((e) => e.textContent.trim() === text).pop();
const enabled = (e) => e && !e.disabled && e;
const switchLabelled = (text) => {
  const label = byText('label', text);
  return label && document.getElementById(label.htmlFor);
};
const typeInto = (input, text) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
  input.dispatchEvent(new Event('input', {bubbles: true}));
};
// A wallet made through the runtime, then a reload into the main layout; resolves false while the page
// is about to reload.
const withWallet = async () => {
  if (sessionStorage.getItem('e2e-wallet')) return true;
  await onboardingShown();
  await rpc('wallet.importDirect', {mnemonic: 'abandon ability able about above absent absorb abstract absurd abuse access accident', passphrase: 'desktop-test-pass'});
  sessionStorage.setItem('e2e-wallet', '1');
  location.reload();
  return false;
};
const openSettingsPanel = async (label, heading) => {
  (await until('the settings button', () => document.querySelector('button[aria-label="Settings"]'))).click();
  (await until('the ' + label + ' panel button', () => byText('button', label))).click();
  return until('the ' + heading + ' heading', () => byText('h2', heading));
};
)";

} // namespace desktop_e2e
