/*
 * Looks up named arguments in a call's JSON object, checks their types and returns copies, or an
 * error text naming the command and the key. The readers of required arguments get presence from
 * find_arg and then test the type; type_error words the reason and invalid_arg puts the frame
 * around it. optional_u64_arg does its own lookup, because a missing key is no error there.
 */
#include "host/command_args.h"

namespace host {
namespace {

// The argument's value, or the missing-key error; a call whose arguments are not an object has no keys.
shell::Result<const shell::Json*> find_arg(const shell::Json& args, const std::string& command,
                                           const std::string& key) {
    // The pointer returned leads into `args`, so it holds only while `args` lives and is not
    // changed.
    if (args.is_object())
        if (auto it = args.find(key); it != args.end())
            return &*it;
    // For `url` of open_external this reads: invalid args `url` for command `open_external`:
    // command open_external missing required key url.
    return shell::make_error(
        invalid_arg(command, key, "command " + command + " missing required key " + key));
}

// Scalars show their value, arrays and objects only their kind: true gives "boolean `true`", [1,2]
// gives "sequence".
std::string describe(const shell::Json& value) {
    switch (value.type()) {
    case shell::Json::value_t::null:
        return "null";
    case shell::Json::value_t::boolean:
        return "boolean `" + value.dump() + "`";
    case shell::Json::value_t::number_integer:
    case shell::Json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case shell::Json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case shell::Json::value_t::string:
        return "string " + value.dump();
    case shell::Json::value_t::array:
        return "sequence";
    case shell::Json::value_t::object:
        return "map";
    default:
        return "value";
    }
}

} // namespace

std::string invalid_arg(const std::string& command, const std::string& key, const std::string& reason) {
    return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

std::string type_error(const shell::Json& value, const std::string& expected) {
    return "invalid type: " + describe(value) + ", expected " + expected;
}

shell::Result<std::string> text_arg(const shell::Json& args, const std::string& command,
                                    const std::string& key) {
    auto value = find_arg(args, command, key);
    if (!value)
        return std::move(value).take_error();
    if (!(*value)->is_string())
        return shell::make_error(invalid_arg(command, key, type_error(**value, "a string")));
    return (*value)->get<std::string>();
}

shell::Result<bool> bool_arg(const shell::Json& args, const std::string& command, const std::string& key) {
    auto value = find_arg(args, command, key);
    if (!value)
        return std::move(value).take_error();
    // Nothing is converted: the number 1 and the string "true" are both refused.
    if (!(*value)->is_boolean())
        return shell::make_error(invalid_arg(command, key, type_error(**value, "a boolean")));
    return (*value)->get<bool>();
}

shell::Result<std::optional<std::uint64_t>>
optional_u64_arg(const shell::Json& args, const std::string& command, const std::string& key) {
    // Arguments that are not an object count as a missing key here, where find_arg would make them
    // an error.
    if (!args.is_object())
        return std::optional<std::uint64_t>();
    auto it = args.find(key);
    if (it == args.end() || it->is_null())
        return std::optional<std::uint64_t>();
    // A non-negative integer may be held signed (when built in code rather than parsed).
    bool non_negative = it->is_number_unsigned() || (it->is_number_integer() && it->get<std::int64_t>() >= 0);
    // So -1 is refused as "integer `-1`", and 5.0 as a floating point number although its value is
    // whole.
    if (!non_negative)
        return shell::make_error(invalid_arg(command, key, type_error(*it, "u64")));
    return std::optional<std::uint64_t>(it->get<std::uint64_t>());
}

shell::Result<shell::Json> any_arg(const shell::Json& args, const std::string& command,
                                   const std::string& key) {
    auto value = find_arg(args, command, key);
    if (!value)
        return std::move(value).take_error();
    return **value;
}

} // namespace host
