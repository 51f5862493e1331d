#include "platform/engine_memory.h"

#include <cstdlib>

namespace platform {

std::vector<std::pair<const char*, const char*>> engine_memory_variables(const EngineMemoryFacts& facts) {
    if (facts.override_value == "webkit")
        return {};
    std::vector<std::pair<const char*, const char*>> variables;
    // Any value of Malloc picks the system allocator, so only an absent one is ours to set.
    if (!facts.allocator_set)
        variables.emplace_back("Malloc", "1");
    if (!facts.markers_set)
        variables.emplace_back("JSC_numberOfGCMarkers", "1");
    return variables;
}

namespace {
std::vector<const char*>& set_here() {
    static std::vector<const char*> names;
    return names;
}
} // namespace

const std::vector<const char*>& engine_memory_set_here() { return set_here(); }

void apply_engine_memory() {
    const char* override_value = std::getenv("TAVRELIN_ENGINE_MEMORY");
    EngineMemoryFacts facts;
    if (override_value)
        facts.override_value = override_value;
    facts.allocator_set = std::getenv("Malloc") != nullptr;
    facts.markers_set = std::getenv("JSC_numberOfGCMarkers") != nullptr;
    for (const auto& [name, value] : engine_memory_variables(facts))
        if (setenv(name, value, 0) == 0)
            set_here().push_back(name);
}

} // namespace platform
