/*
 * Recognizes skill-install links and brings their reference to the page in two ways.
 * on_skills_install_link pushes it as an event when links arrive, while
 * deep_link_pending_install_ref answers when the page asks and notes the answer in the latch. Both
 * rely on skills_install_ref, which checks scheme, host and path and lets first_ref pick the value
 * from the query. The push leaves the latch alone, so a reference already sent as an event can
 * still be given as an answer later.
 */
#include "host/deep_links.h"

#include "shell/ascii_case.h"
#include "shell/link_url.h"
#include "base/percent_decoding.h"
#include "shell/plugins/deep_link.h"
#include "base/utf8.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace host {
namespace {

// Form decoding: plus signs are blanks, percent escapes are bytes (a broken escape stays as written),
// and the bytes are read as UTF-8 with replacement. A plus sign is never part of an escape, so turning the
// plus signs into blanks first leaves an escaped one ("%2B") a plus sign.
std::string form_decode(std::string_view text) {
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    // Escapes are undone before the bytes are read as UTF-8, since one character may span several
    // of them: %C3%A9 is two bytes but one letter.
    return shell::decode_utf8_lossy(shell::percent_decode(spaced));
}

// The first pair whose decoded key is "ref" wins, even when its value is empty. In
// "a=1&ref=x%2By+z" the first pair is passed over and the second gives "x+y z". Only the first
// equals sign splits a pair, so "ref=a=b" gives "a=b".
std::optional<std::string> first_ref(std::string_view query) {
    while (true) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            std::string_view key = pair.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
            if (form_decode(key) == "ref")
                return form_decode(value);
        }
        if (amp == std::string_view::npos)
            return std::nullopt;
        query.remove_prefix(amp + 1);
    }
}

std::optional<std::string> skills_install_ref(const shell::LinkUrl& link) {
    if (link.scheme != "tavrelin")
        return std::nullopt;
    if (!link.host || !shell::equals_ignoring_ascii_case(*link.host, "skills"))
        return std::nullopt;
    // The path has to match as a whole: /Install passes, /install/ does not.
    if (!shell::equals_ignoring_ascii_case(link.path, "/install") || !link.query)
        return std::nullopt;
    auto ref = first_ref(*link.query);
    if (!ref || ref->empty())
        return std::nullopt;
    return ref;
}

void raise_main_window(shell::WebWindow& window) {
    // Unminimizes, shows and focuses the window, in that order.
    window.present();
}

} // namespace

std::optional<std::string> parse_skills_install_ref(std::string_view url) {
    auto link = shell::parse_link_url(url);
    if (!link)
        return std::nullopt;
    return skills_install_ref(*link);
}

void on_skills_install_link(shell::App& app, const shell::Json& payload) {
    if (!payload.is_array())
        return;
    // All entries are parsed before the first is acted on, so one that is not a string or not a
    // link drops the whole payload with no event sent.
    std::vector<shell::LinkUrl> links;
    for (const auto& item : payload) {
        if (!item.is_string())
            return;
        auto link = shell::parse_link_url(item.get<std::string>());
        if (!link)
            return;
        links.push_back(std::move(*link));
    }
    for (const auto& link : links) {
        auto ref = skills_install_ref(link);
        if (!ref) {
            std::fprintf(stderr, "tavrelin: ignoring unrecognized deep-link URL: %s\n",
                         link.normalized.c_str());
            std::fflush(stderr);
            continue;
        }
        // Without a main window nothing is raised or emitted for this link.
        shell::WebWindow* main = app.window("main");
        if (!main)
            continue;
        raise_main_window(*main);
        app.emit("deep-link:skills-install", shell::Json{{"ref", *ref}});
    }
}

shell::Json deep_link_pending_install_ref(shell::App& app, DeepLinkLatch& latch) {
    auto* deep_links = app.plugin<shell::plugins::DeepLinkPlugin>();
    if (!deep_links)
        return nullptr;
    auto current = deep_links->current_links();
    if (!current)
        return nullptr;
    for (const auto& url : *current) {
        auto ref = parse_skills_install_ref(url);
        if (!ref)
            continue;
        // One lock spans the comparison and the store, so two calls at once cannot both answer the
        // same reference. Only the last answer is kept: links A, B and A again, asked for in turn,
        // are answered three times.
        std::lock_guard lock(latch.mutex);
        if (latch.last == *ref)
            return nullptr;
        latch.last = *ref;
        return *ref;
    }
    return nullptr;
}

} // namespace host
