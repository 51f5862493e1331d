#pragma once

// How WebKit's processes manage their memory. WebKit's own allocator hands freed pages back to the system
// from a thread that wakes every 100 ms for as long as anything was freed, and its collector wakes a
// marking helper per core for every collection; a page that polls the runtime every few seconds keeps both
// busy all day. The web and network processes start from the host's environment, so the host sets it up
// before its first web view: the system allocator and one marking helper. A variable the user already set
// is kept, and TAVRELIN_ENGINE_MEMORY=webkit keeps WebKit's own choices.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct EngineMemoryFacts {
    std::optional<std::string_view> override_value; // TAVRELIN_ENGINE_MEMORY
    bool allocator_set = false;                     // Malloc
    bool markers_set = false;                       // JSC_numberOfGCMarkers
};

// The variables to set, with their values.
std::vector<std::pair<const char*, const char*>> engine_memory_variables(const EngineMemoryFacts& facts);

// Sets them in this process's environment. Call it before the first web view exists.
void apply_engine_memory();

// WebKit's own switch for drawing without GL compositing; the drawing path may set it (below).
inline constexpr const char* kDisableCompositingVariable = "WEBKIT_DISABLE_COMPOSITING_MODE";

// Sets one more of WebKit's variables in this process's environment when the user has not: it is then
// ours, and the programs we start for the user do not get it (below). `name` must live as long as the
// program (a literal). Call it before the first web view.
void set_engine_variable(const char* name, const char* value);

// The variables set here or by the instance that started this one (an update's restart): they are
// WebKit's business only, so the programs we start for the user (a browser, which may be built on WebKit
// too) start without them. The list itself is TAVRELIN_ENGINE_MEMORY_SET, which they do not get either.
const std::vector<const char*>& engine_memory_set_here();
inline constexpr const char* kEngineMemorySetVariable = "TAVRELIN_ENGINE_MEMORY_SET";

} // namespace platform
