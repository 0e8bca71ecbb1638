#pragma once
// The outcome of a step that can fail: its value, or the reason in words, as the user reads it.
// New code reports its errors this way across the layers, in place of a std::string& (or
// std::string*) out-parameter beside an optional, or of an optional string that means an error
// in one place and a notice in another.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// Why a step failed.
struct Failure {
    std::string text;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : outcome_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return outcome_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // The value, of a result that is ok (std::bad_variant_access otherwise).
    const T& value() const& { return std::get<0>(outcome_); }
    T& value() & { return std::get<0>(outcome_); }
    T&& value() && { return std::get<0>(std::move(outcome_)); }
    const T& operator*() const { return value(); }
    // The reason, of a result that is not ok (std::bad_variant_access otherwise).
    const std::string& error() const { return std::get<1>(outcome_).text; }

private:
    std::variant<T, Failure> outcome_;
};

// A step with nothing to give back but whether it worked.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return failure_.value().text; }

private:
    std::optional<Failure> failure_;
};

}  // namespace platform
