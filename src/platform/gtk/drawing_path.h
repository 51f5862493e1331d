#pragma once

// Which way the web view draws. WebKit composites through GL by default; where GL is drawn in software
// (no GPU, most virtual machines) that costs whole cores for a page at rest, so the host draws without
// GL there. TAVRELIN_HARDWARE_ACCELERATION=always|never forces either way.

#include <optional>
#include <string_view>

typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace platform::gtk {

enum class DrawingPath { Default, Always, Never };

// What decides it, gathered from the environment and the machine.
struct DrawingFacts {
    std::optional<std::string_view> override_value; // TAVRELIN_HARDWARE_ACCELERATION
    std::optional<std::string_view> libgl_always_software;
    bool render_node = false;                  // a /dev/dri/renderD* node exists
    std::optional<bool> egl_devices_software; // every EGL device is a software one; unknown when absent
};

DrawingPath choose_drawing_path(const DrawingFacts& facts);

// Whether the page is drawn without compositing: the path chosen, or WebKit's own switch
// (WEBKIT_DISABLE_COMPOSITING_MODE) when set. The page is told, so that its endless loops rest.
bool draws_plain(DrawingPath path, std::optional<std::string_view> disable_compositing);

// The document-start script that tells the page it is drawn without compositing.
inline constexpr const char* kPlainDrawingScript = "document.documentElement.dataset.drawing = 'plain';";

// The facts of this machine and process; EGL is asked only where a render node exists.
DrawingFacts gather_drawing_facts();

// Where the path is drawing without GL, sets WebKit's own switch for it as well (unless the user set it),
// so that WebKit prepares no GL at start. Call it before the first WebKit object exists.
void apply_drawing_environment();

// Sets up a web view's settings and page scripts for this machine's drawing path (decided once per
// process: its GL does not change while we run), and answers it.
DrawingPath apply_drawing_path(WebKitSettings* settings, WebKitUserContentManager* manager);

} // namespace platform::gtk
