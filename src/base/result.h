/*
 * Carries either a value or an error message out of a call, so that failure travels by return
 * value. A function returns a T or a make_error(...), and both convert to Result. The caller tests
 * the result, then reads the value or hands the error on with std::move(result).take_error(),
 * which fits a Result of any other type.
 */
#pragma once

// Result<T>: a value or the human-readable error message that the host hands to the page unchanged.
// Shaped like std::expected, which the toolchain's C++20 mode does not have.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace shell {

// A type of its own, so that Result<std::string> can tell an error message from a value.
struct Error {
    std::string message;
};

inline Error make_error(std::string message) { return Error{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_storage(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_storage(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return m_storage.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & {
        // With asserts compiled out, std::get still throws std::bad_variant_access when there is
        // no value.
        assert(has_value());
        return std::get<0>(m_storage);
    }
    const T& value() const& {
        assert(has_value());
        return std::get<0>(m_storage);
    }
    T&& value() && {
        assert(has_value());
        return std::get<0>(std::move(m_storage));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // There is no rvalue overload: std::move(*result) moves the value out, while
    // *std::move(result) picks the const one and leads to a copy.
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const {
        assert(!has_value());
        return std::get<1>(m_storage).message;
    }
    Error take_error() && { return std::get<1>(std::move(m_storage)); }

    T value_or(T fallback) const { return has_value() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> m_storage;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error.message)), m_failed(true) {}

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    const std::string& error() const {
        assert(m_failed);
        return m_error;
    }
    Error take_error() && { return Error{std::move(m_error)}; }

private:
    std::string m_error;
    // The flag decides, not the text, so an error with an empty message still counts as an error.
    bool m_failed = false;
};

inline Result<void> ok() { return {}; }

} // namespace shell
