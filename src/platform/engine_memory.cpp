#include "platform/engine_memory.h"

#include <cstdlib>
#include <cstring>
#include <string>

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

void note_set(const char* name) {
    for (const char* known : set_here())
        if (std::strcmp(known, name) == 0)
            return;
    set_here().push_back(name);
}

// The names besides the memory ones that we may set for WebKit (set_engine_variable).
constexpr const char* kOtherEngineVariables[] = {kDisableCompositingVariable};

// What an earlier start of ours set (kEngineMemorySetVariable), so that a started-again process tells them
// from the user's own; only names we know are believed.
void adopt_earlier() {
    const char* listed = std::getenv(kEngineMemorySetVariable);
    if (!listed)
        return;
    std::string text = std::string(",") + listed + ",";
    auto adopt = [&text](const char* name) {
        if (text.find(std::string(",") + name + ",") != std::string::npos && std::getenv(name))
            note_set(name);
    };
    for (const auto& [name, value] : engine_memory_variables({}))
        adopt(name);
    for (const char* name : kOtherEngineVariables)
        adopt(name);
}

// Names everything we set for the programs this one starts.
void list_set_here() {
    std::string listed;
    for (const char* name : set_here())
        listed += (listed.empty() ? "" : ",") + std::string(name);
    if (!listed.empty())
        setenv(kEngineMemorySetVariable, listed.c_str(), 1);
}

// Sets what is missing.
void set_missing() {
    const char* override_value = std::getenv("TAVRELIN_ENGINE_MEMORY");
    EngineMemoryFacts facts;
    if (override_value)
        facts.override_value = override_value;
    facts.allocator_set = std::getenv("Malloc") != nullptr;
    facts.markers_set = std::getenv("JSC_numberOfGCMarkers") != nullptr;
    for (const auto& [name, value] : engine_memory_variables(facts))
        if (setenv(name, value, 0) == 0)
            note_set(name);
    list_set_here();
}

} // namespace

const std::vector<const char*>& engine_memory_set_here() { return set_here(); }

void apply_engine_memory() {
    adopt_earlier();
    set_missing();
}

void set_engine_variable(const char* name, const char* value) {
    if (std::getenv(name) || setenv(name, value, 0) != 0)
        return;
    note_set(name);
    list_set_here();
}

} // namespace platform
