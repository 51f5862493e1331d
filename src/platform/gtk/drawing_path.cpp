#include "platform/gtk/drawing_path.h"

#include "platform/engine_memory.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#include <webkit2/webkit2.h>

namespace platform::gtk {

DrawingPath choose_drawing_path(const DrawingFacts& facts) {
    if (facts.override_value == "always")
        return DrawingPath::Always;
    if (facts.override_value == "never")
        return DrawingPath::Never;
    // Mesa's own switch: any value but "0" or "false" draws GL in software.
    if (auto soft = facts.libgl_always_software; soft && !soft->empty() && *soft != "0" && *soft != "false")
        return DrawingPath::Never;
    if (!facts.render_node)
        return DrawingPath::Never;
    if (facts.egl_devices_software == true)
        return DrawingPath::Never;
    return DrawingPath::Default;
}

bool draws_plain(DrawingPath path, std::optional<std::string_view> disable_compositing) {
    if (path == DrawingPath::Never)
        return true;
    return disable_compositing && *disable_compositing != "0";
}

namespace {

std::optional<std::string_view> env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string_view>(value) : std::nullopt;
}

bool has_render_node() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
            return true;
    return false;
}

bool has_extension(const char* list, const char* name) {
    if (!list)
        return false;
    std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// Mesa marks its software devices (llvmpipe, softpipe) with EGL_MESA_device_software. Enumerating
// devices opens no display and creates no context, so this stays cheap. Unknown where the driver lacks
// device queries.
std::optional<bool> egl_devices_software() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client, "EGL_EXT_device_enumeration") && !has_extension(client, "EGL_EXT_device_base"))
        return std::nullopt;
    auto query_devices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto device_string =
        reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    if (!query_devices || !device_string)
        return std::nullopt;
    EGLint count = 0;
    if (!query_devices(0, nullptr, &count) || count <= 0)
        return std::nullopt;
    std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
    if (!query_devices(count, devices.data(), &count))
        return std::nullopt;
    for (EGLint i = 0; i < count; ++i)
        if (!has_extension(device_string(devices[static_cast<std::size_t>(i)], EGL_EXTENSIONS),
                           "EGL_MESA_device_software"))
            return false;
    return true;
}

} // namespace

DrawingFacts gather_drawing_facts() {
    DrawingFacts facts;
    facts.override_value = env("TAVRELIN_HARDWARE_ACCELERATION");
    facts.libgl_always_software = env("LIBGL_ALWAYS_SOFTWARE");
    facts.render_node = has_render_node();
    // Only worth asking where a GPU might be and nothing else decided it.
    if (facts.render_node && choose_drawing_path(facts) == DrawingPath::Default)
        facts.egl_devices_software = egl_devices_software();
    return facts;
}

namespace {

// Decided once per process: its GL does not change while we run.
DrawingPath decided_drawing_path() {
    static const DrawingPath drawing = choose_drawing_path(gather_drawing_facts());
    return drawing;
}

} // namespace

void apply_drawing_environment() {
    // Without it WebKit's first settings object sets up GL to check what compositing needs, in the
    // window's thread and before the web processes start; drawing without GL needs none of that.
    if (decided_drawing_path() == DrawingPath::Never)
        platform::set_engine_variable(platform::kDisableCompositingVariable, "1");
}

DrawingPath apply_drawing_path(WebKitSettings* settings, WebKitUserContentManager* manager) {
    const DrawingPath drawing = decided_drawing_path();
    const char* no_compositing = std::getenv(platform::kDisableCompositingVariable);
    if (draws_plain(drawing, no_compositing ? std::optional<std::string_view>(no_compositing) : std::nullopt)) {
        WebKitUserScript* script =
            webkit_user_script_new(kPlainDrawingScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    }
    if (drawing != DrawingPath::Default)
        webkit_settings_set_hardware_acceleration_policy(settings, drawing == DrawingPath::Never
                                                                       ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                                                                       : WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    return drawing;
}

} // namespace platform::gtk
