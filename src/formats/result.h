// Result<T>: either a value or an Error (kind, message, where it happened).
//
// Readers of outside bytes and every operation that can fail for reasons
// outside the program's control return one of these instead of throwing.
// Accessing the value of a failed result (or the error of a good one) is a
// programming error and aborts with the error's text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

namespace tarvix {

enum class ErrorKind {
    invalid_argument,  // the caller passed something outside the contract
    truncated,         // the input ended before a complete record
    malformed,         // bytes or text that do not follow the format
    unsupported,       // well-formed, but a variant this program does not handle
    out_of_range,      // an index or value outside its bounds
    limit_exceeded,    // a size, count or depth past a safety limit
    not_found,         // a file, key, record or value that does not exist
    access_denied,     // the system refused access
    io,                // reading or writing failed
    timeout,           // an operation did not finish in time
    cancelled,         // stopped on request
    engine,            // the capture engine reported a failure
    internal,          // a fault of our own
};

std::string_view to_string(ErrorKind kind) noexcept;

struct Error {
    ErrorKind kind = ErrorKind::internal;
    std::string message;
    std::optional<std::uint64_t> offset;  // byte offset in the input, when known
    std::string path;                     // key path, file name or record path, when known
    int os_code = 0;                      // the system's error number (errno) behind it, 0 when none

    Error() = default;
    Error(ErrorKind k, std::string msg) : kind(k), message(std::move(msg)) {}
    Error(ErrorKind k, std::string msg, std::uint64_t at) : kind(k), message(std::move(msg)), offset(at) {}

    Error& at_offset(std::uint64_t at) & { offset = at; return *this; }
    Error&& at_offset(std::uint64_t at) && { offset = at; return std::move(*this); }
    Error& at_path(std::string p) & { path = std::move(p); return *this; }
    Error&& at_path(std::string p) && { path = std::move(p); return std::move(*this); }
    Error& with_os_code(int code) & { os_code = code; return *this; }
    Error&& with_os_code(int code) && { os_code = code; return std::move(*this); }

    // "message (at byte 12, in a/b)": for logs and developer-facing texts.
    std::string describe() const;

    friend bool operator==(const Error&, const Error&) = default;
};

namespace detail {
[[noreturn]] void bad_result_access(const Error* error);
}

template <typename T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>, "Result<Error> is ambiguous");

public:
    using value_type = T;

    Result(const T& value) : state_(std::in_place_index<0>, value) {}  // NOLINT(google-explicit-constructor)
    Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
    template <typename... Args>
    explicit Result(std::in_place_t, Args&&... args) : state_(std::in_place_index<0>, std::forward<Args>(args)...) {}

    bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    T& value() & { check(); return std::get<0>(state_); }
    const T& value() const& { check(); return std::get<0>(state_); }
    T&& value() && { check(); return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    template <typename U>
    T value_or(U&& fallback) const& {
        return has_value() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
    }

    const Error& error() const& {
        if (has_value()) detail::bad_result_access(nullptr);
        return std::get<1>(state_);
    }
    Error&& error() && {
        if (has_value()) detail::bad_result_access(nullptr);
        return std::get<1>(std::move(state_));
    }

private:
    void check() const {
        if (!has_value()) detail::bad_result_access(&std::get<1>(state_));
    }
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    bool has_value() const noexcept { return !error_.has_value(); }
    explicit operator bool() const noexcept { return has_value(); }
    void value() const {
        if (error_) detail::bad_result_access(&*error_);
    }
    const Error& error() const& {
        if (!error_) detail::bad_result_access(nullptr);
        return *error_;
    }
    Error&& error() && {
        if (!error_) detail::bad_result_access(nullptr);
        return std::move(*error_);
    }

private:
    std::optional<Error> error_;
};

inline Result<void> ok() { return {}; }

// Builds an Error with a {fmt} message: `return fail(ErrorKind::truncated, "need {} bytes", n);`
template <typename... Args>
Error fail(ErrorKind kind, fmt::format_string<Args...> format, Args&&... args) {
    return Error(kind, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace tarvix

// Evaluates `expr` (a Result); on failure returns its error from the calling
// function, otherwise yields nothing (TARVIX_TRY_VOID) or moves the value into
// `lhs` (TARVIX_TRY).
#define TARVIX_CONCAT_INNER(a, b) a##b
#define TARVIX_CONCAT(a, b) TARVIX_CONCAT_INNER(a, b)
#define TARVIX_TRY_VOID(expr)                                          \
    do {                                                               \
        auto&& tarvix_try_result_ = (expr);                            \
        if (!tarvix_try_result_) return std::move(tarvix_try_result_).error(); \
    } while (false)
#define TARVIX_TRY_IMPL(tmp, lhs, expr)               \
    auto&& tmp = (expr);                              \
    if (!tmp) return std::move(tmp).error();          \
    lhs = std::move(tmp).value()
#define TARVIX_TRY(lhs, expr) TARVIX_TRY_IMPL(TARVIX_CONCAT(tarvix_try_, __LINE__), lhs, expr)

template <>
struct fmt::formatter<tarvix::Error> : fmt::formatter<std::string_view> {
    template <typename Ctx>
    auto format(const tarvix::Error& e, Ctx& ctx) const {
        return fmt::formatter<std::string_view>::format(e.describe(), ctx);
    }
};
