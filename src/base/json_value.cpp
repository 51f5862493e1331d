/*
 * Holds a text as given and parses it when json() asks for a tree; the parsed tree is not kept, so
 * each call on a text parses it again.
 */
#include "base/json_value.h"

#include "base/json_text.h"

namespace shell {

JsonValue JsonValue::from_checked_text(std::string text) {
    JsonValue value;
    value.m_value = std::move(text);
    return value;
}

Json JsonValue::json() const& {
    if (auto* tree = std::get_if<Json>(&m_value))
        return *tree;
    return parse_js_json(std::get<std::string>(m_value));
}

Json JsonValue::json() && {
    if (auto* tree = std::get_if<Json>(&m_value))
        return std::move(*tree);
    return parse_js_json(std::get<std::string>(m_value));
}

} // namespace shell
