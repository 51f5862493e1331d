/*
 * Turns a page's `open` call into a native dialog and the user's choice into the page's answer.
 * The raw `options` are read into a typed struct before the window is looked up, so a malformed
 * call is rejected without a dialog appearing. The struct then serves twice: it configures the
 * dialog, and a copy travels with the responder into the completion callback, because `multiple`
 * also decides the shape of the answer.
 */
#include "shell/plugins/dialog.h"

#include "shell/app.h"

namespace shell::plugins {
namespace {

Error invalid(const std::string& reason) {
    return make_error("invalid args `options` for command `open`: " + reason);
}

} // namespace

Result<OpenDialogOptions> read_open_dialog_options(const Json& options) {
    OpenDialogOptions out;
    if (options.is_null())
        return out;
    if (!options.is_object())
        return invalid("an object is required");
    // An absent or null key leaves the default in `target` and counts as success; false means only
    // that the value is there with the wrong type, and the caller names the key in its error.
    auto flag = [&](const char* key, bool& target) -> bool {
        auto it = options.find(key);
        if (it == options.end() || it->is_null())
            return true;
        if (!it->is_boolean())
            return false;
        target = it->get<bool>();
        return true;
    };
    auto text = [&](const char* key, std::optional<std::string>& target) -> bool {
        auto it = options.find(key);
        if (it == options.end() || it->is_null())
            return true;
        if (!it->is_string())
            return false;
        target = it->get<std::string>();
        return true;
    };
    if (!flag("directory", out.directory))
        return invalid("`directory` must be a boolean");
    if (!flag("multiple", out.multiple))
        return invalid("`multiple` must be a boolean");
    if (!text("title", out.title))
        return invalid("`title` must be a text");
    if (!text("defaultPath", out.default_path))
        return invalid("`defaultPath` must be a text");
    if (auto filters = options.find("filters"); filters != options.end() && !filters->is_null()) {
        if (!filters->is_array())
            return invalid("`filters` must be a list");
        for (const auto& f : *filters) {
            // The end iterators are placeholders for an entry that is not an object. The condition
            // below tests `is_object` first, so neither iterator is dereferenced in that case.
            auto name = f.is_object() ? f.find("name") : f.end();
            auto extensions = f.is_object() ? f.find("extensions") : f.end();
            if (!f.is_object() || name == f.end() || !name->is_string() || extensions == f.end() ||
                !extensions->is_array())
                return invalid("each filter needs a `name` and a list of `extensions`");
            OpenDialogFilter filter{name->get<std::string>(), {}};
            for (const auto& e : *extensions) {
                if (!e.is_string())
                    return invalid("filter extensions must be texts");
                std::string extension = e.get<std::string>();
                // One leading dot is dropped, so ".png" and "png" both give "png". An entry of ""
                // or "." ends up empty and is left out, which can leave a filter with no
                // extensions.
                if (!extension.empty() && extension.front() == '.')
                    extension.erase(0, 1);
                if (!extension.empty())
                    filter.extensions.push_back(std::move(extension));
            }
            out.filters.push_back(std::move(filter));
        }
    }
    return out;
}

Json open_dialog_answer(const OpenDialogOptions& options, const std::vector<std::string>& paths) {
    // This comes before the `multiple` test, so a cancelled dialog gives null in both modes and
    // not an empty list.
    if (paths.empty())
        return nullptr;
    if (options.multiple)
        return Json(paths);
    return Json(paths.front());
}

Result<void> DialogPlugin::initialize(App&, const Json& settings) {
    m_settings = settings;
    return ok();
}

bool DialogPlugin::handle(App& app, const std::string& command, PageCall& call) {
    // False means the command is not ours. Past this point the result is true even for a rejected
    // call, since the page has its answer by then.
    if (command != "open")
        return false;
    auto it = call.args.find("options");
    auto options = read_open_dialog_options(it == call.args.end() ? Json(nullptr) : *it);
    if (!options) {
        call.responder.reject(options.error());
        return true;
    }
    WebWindow* window = app.window(call.window_label);
    if (!window) {
        call.responder.reject("window not found");
        return true;
    }
    // Options and responder are captured by copy: the callback may run after `handle` has
    // returned, when its locals and `call` can be gone.
    window->show_open_dialog(*options, [options = *options, responder = call.responder](auto chosen) {
        if (!chosen)
            responder.reject(chosen.error());
        else
            responder.resolve(open_dialog_answer(options, *chosen));
    });
    return true;
}

} // namespace shell::plugins
