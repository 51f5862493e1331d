/*
 * Finds links with configured schemes among command-line arguments and passes them to pages.
 * Initialisation reads the schemes and the links the application was started with; later argument
 * lists replace the stored links and raise an event. Pages can ask for the stored links with
 * get_current. The mutex guards m_current.
 */
#include "shell/plugins/deep_link.h"

#include "platform/command_line.h"
#include "shell/app.h"
#include "shell/link_url.h"

#include <algorithm>

namespace shell::plugins {

Result<void> DeepLinkPlugin::initialize(App&, const Json& settings) {
    m_settings = settings;
    m_schemes.clear();
    if (settings.is_object() && settings.contains("desktop")) {
        const Json& desktop = settings["desktop"];
        // A missing or mistyped setting ends as null, so no scheme is registered and no argument
        // counts as a link.
        const Json& schemes =
            desktop.is_object() && desktop.contains("schemes") ? desktop["schemes"] : Json();
        if (schemes.is_array())
            for (const auto& scheme : schemes)
                if (scheme.is_string())
                    m_schemes.push_back(scheme.get<std::string>());
    }
    // Must follow the filling of m_schemes, which links_in compares against.
    auto links = links_in(m_start_args ? *m_start_args : platform::own_arguments());
    std::lock_guard lock(m_mutex);
    m_current = links.empty() ? std::nullopt : std::optional(std::move(links));
    return ok();
}

bool DeepLinkPlugin::is_link(const std::string& arg) const {
    auto link = parse_link_url(arg);
    // The comparison is exact and the parsed scheme is lower case, so configured schemes must be
    // too.
    return link && std::find(m_schemes.begin(), m_schemes.end(), link->scheme) != m_schemes.end();
}

std::vector<std::string> DeepLinkPlugin::links_in(const std::vector<std::string>& args) const {
    std::vector<std::string> links;
    // Skips the program name at index 0.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (is_link(args[i]))
            links.push_back(parse_link_url(args[i])->normalized);
    return links;
}

std::vector<std::string> DeepLinkPlugin::without_links(std::vector<std::string> args) const {
    // begin() + 1 would be invalid for an empty list.
    if (args.size() > 1)
        args.erase(
            std::remove_if(args.begin() + 1, args.end(), [this](const auto& arg) { return is_link(arg); }),
            args.end());
    return args;
}

void DeepLinkPlugin::handle_cli_arguments(App& app, const std::vector<std::string>& args) {
    auto links = links_in(args);
    // A list without links keeps the earlier ones and raises no event.
    if (links.empty())
        return;
    {
        // Stored before the event, so a listener asking for the current links gets these; the lock
        // is released before emit runs.
        std::lock_guard lock(m_mutex);
        m_current = links;
    }
    app.emit("deep-link://new-url", Json(links));
}

std::optional<std::vector<std::string>> DeepLinkPlugin::current_links() const {
    std::lock_guard lock(m_mutex);
    return m_current;
}

bool DeepLinkPlugin::handle(App&, const std::string& command, PageCall& call) {
    if (command != "get_current")
        return false;
    auto current = current_links();
    call.responder.resolve(current ? Json(*current) : Json(nullptr));
    return true;
}

} // namespace shell::plugins
