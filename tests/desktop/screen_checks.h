#pragma once

// A page script's look at the screen it is on, for tests that walk through many screens: what a user would
// see as broken. screenProblems() lists, since its last call: visible texts or accessible names that are a
// raw catalogue key, a screen still "not built yet", a control or heading with no text and no name, an
// uncaught page error or rejected promise, and a request (loaded, or refused by the page's policy) to a
// host other than the app's own. Put after kReportPrelude, with `catalogPrefixes` (the first parts of the
// catalogue's keys, see catalogue_prefixes) defined in front.

#include "support/process_harness.h"

#include <filesystem>
#include <set>
#include <string>

namespace desktop_e2e {

constexpr const char* kScreenChecks = R"(
const pageErrors = [];
window.addEventListener('error', (e) => {
  if (e instanceof ErrorEvent) pageErrors.push('page error: ' + (e.error && e.error.stack ? e.error.stack.split('\n')[0] : e.message));
});
window.addEventListener('unhandledrejection', (e) => pageErrors.push('unhandled rejection: ' + failed(e.reason)));
const appPrefix = location.protocol + '//' + location.host + '/';
// data: and blob: stay inside the page; everything else must come from the app's own origin.
const foreignUrl = (url) => Boolean(url) && !url.startsWith(appPrefix) && !/^(data|blob|about):/.test(url)
  && !['self', 'inline', 'eval'].includes(url);
const foreignRequests = [];
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) if (foreignUrl(entry.name)) foreignRequests.push('request to another host: ' + entry.name);
}).observe({type: 'resource', buffered: true});
document.addEventListener('securitypolicyviolation', (e) => {
  if (foreignUrl(e.blockedURI)) foreignRequests.push('refused request to another host: ' + e.blockedURI);
});
const rawKey = new RegExp('(?:^|[^\\w./])((?:' + catalogPrefixes.join('|') + ')\\.[A-Za-z]\\w*(?:\\.\\w+)*)');
const visible = (element) => element && element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
const accessibleName = (element) => (element.textContent || '').trim() || element.getAttribute('aria-label')
  || element.getAttribute('aria-labelledby') || element.getAttribute('title') || element.querySelector('img[alt]:not([alt=""])');
const describe = (element) => element.tagName.toLowerCase() + (element.id ? '#' + element.id : '')
  + ' in "' + (element.parentElement ? element.parentElement.textContent.trim().slice(0, 60) : '') + '"';
let reportedErrors = 0;
let reportedRequests = 0;
const screenProblems = () => {
  const problems = new Set();
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const found = rawKey.exec(node.nodeValue);
    if (found && visible(node.parentElement)) problems.add('raw catalogue key: ' + found[1]);
  }
  for (const element of document.querySelectorAll('[aria-label], [title], [placeholder], img[alt]')) {
    for (const name of ['aria-label', 'title', 'placeholder', 'alt']) {
      const found = rawKey.exec(element.getAttribute(name) || '');
      if (found && visible(element)) problems.add('raw catalogue key in ' + name + ': ' + found[1]);
    }
  }
  if (document.querySelector('[data-placeholder]') || /not built yet/i.test(document.body.innerText))
    problems.add('a screen that is not built yet: ' + document.body.innerText.slice(0, 200));
  for (const element of document.querySelectorAll('button, a[href], h1, h2, h3, label, th, [role="tab"], [role="menuitem"], [role="menuitemradio"]'))
    if (visible(element) && !accessibleName(element)) problems.add('blank text: ' + describe(element));
  for (const error of pageErrors.slice(reportedErrors)) problems.add(error);
  for (const request of foreignRequests.slice(reportedRequests)) problems.add(request);
  reportedErrors = pageErrors.length;
  reportedRequests = foreignRequests.length;
  return [...problems];
};
)";

// The first parts of the English catalogue's keys ("settings", "wallet"…), as a JavaScript array literal: a
// dotted text that starts with one of them is a key the page failed to translate.
inline std::string catalogue_prefixes(const std::filesystem::path& english_catalogue) {
    std::set<std::string> prefixes;
    for (const auto& file : std::filesystem::directory_iterator(english_catalogue)) {
        std::string text = testing_support::read_file(file.path());
        for (std::size_t at = text.find("\n  \""); at != std::string::npos;
             at = text.find("\n  \"", at + 1)) {
            std::size_t start = at + 4;
            std::size_t dot = text.find_first_of(".\"", start);
            if (dot != std::string::npos && text[dot] == '.' && dot > start)
                prefixes.insert(text.substr(start, dot - start));
        }
    }
    std::string array = "[";
    for (const auto& prefix : prefixes)
        array += (array.size() > 1 ? ",'" : "'") + prefix + "'";
    return array + "]";
}

} // namespace desktop_e2e
