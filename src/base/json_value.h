#pragma once

// A JSON value as the host hands it on: a tree the host built, or the text the runtime sent. Text stays
// text on its way to the page, which is then its only reader, so it is not parsed and printed again; it
// is parsed only where the host itself reads its fields. Pure; any thread.

#include "base/json.h"

#include <string>
#include <variant>

namespace shell {

class JsonValue {
public:
    JsonValue() = default; // null
    JsonValue(Json tree) : m_value(std::move(tree)) {}

    // `text` must be one JSON value that parse_js_json reads: the envelope scan of a runtime line checks
    // each member it hands on for that (valid JSON, nested no deeper than kMaxJsonDepth, plain numbers).
    static JsonValue from_checked_text(std::string text);

    // The text, when the value is one.
    const std::string* text() const { return std::get_if<std::string>(&m_value); }
    std::string* text() { return std::get_if<std::string>(&m_value); }

    // The value as a tree, parsed from its text where it is one.
    Json json() const&;
    Json json() &&;

private:
    std::variant<Json, std::string> m_value;
};

} // namespace shell
