#pragma once

// Skill-install deep links: tavrelin://skills/install?ref=REF. The handlers run on the UI thread; the
// latch is shared with the command thread under its own lock.

#include "shell/app.h"
#include "base/json.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The reference that deep_link_pending_install_ref answered last.
struct DeepLinkLatch {
    std::mutex mutex;
    std::optional<std::string> last;
};

std::optional<std::string> parse_skills_install_ref(std::string_view url);

// Listener of "deep-link://new-url": payload is a JSON array of link texts.
void on_skills_install_link(shell::App& app, const shell::Json& payload);

// Page command: the current link's reference, once per distinct value; else null.
shell::Json deep_link_pending_install_ref(shell::App& app, DeepLinkLatch& latch);

} // namespace host
