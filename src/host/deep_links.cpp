#include "host/deep_links.h"

namespace host {

std::optional<std::string> parse_skills_install_ref(std::string_view) {
    return std::nullopt;
}
void on_skills_install_link(shell::App&, const shell::Json&) {}
shell::Json deep_link_pending_install_ref(shell::App&, DeepLinkLatch&) {
    return nullptr;
}

} // namespace host
