#pragma once
// Result<T>: a value or an Error. Errors carry a message and a chain of causes,
// printed outermost first and joined by ": " ("scene: load failed: file missing").

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "helper/fatal.hpp"

namespace tavik {

class Error {
public:
    explicit Error(std::string message) : message_(std::move(message)) {}

    const std::string& message() const { return message_; }
    const Error* cause() const { return cause_.get(); }

    // Wraps this error as the cause of a new, outer one.
    Error context(std::string outer) const {
        Error wrapped(std::move(outer));
        wrapped.cause_ = std::make_shared<Error>(*this);
        return wrapped;
    }

    // The whole chain, outermost first, joined by ": ".
    std::string to_string() const {
        std::string text = message_;
        for (const Error* c = cause(); c != nullptr; c = c->cause()) {
            text += ": ";
            text += c->message();
        }
        return text;
    }

private:
    std::string message_;
    std::shared_ptr<const Error> cause_;
};

template <typename T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<T, Error>, "Result<Error> is ambiguous");

public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        if (!ok()) fatal("called `Result::value()` on an error: " + error().to_string());
        return std::get<0>(state_);
    }
    const T& value() const& {
        if (!ok()) fatal("called `Result::value()` on an error: " + error().to_string());
        return std::get<0>(state_);
    }
    T&& value() && {
        if (!ok()) fatal("called `Result::value()` on an error: " + error().to_string());
        return std::get<0>(std::move(state_));
    }
    T value_or(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const {
        if (ok()) fatal("called `Result::error()` on a value");
        return std::get<1>(state_);
    }

    // Adds an outer message to an error; a value passes through.
    Result<T> context(const std::string& outer) && {
        if (ok()) return std::move(*this);
        return error().context(outer);
    }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::make_shared<Error>(std::move(error))) {}  // NOLINT

    bool ok() const { return error_ == nullptr; }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        if (ok()) fatal("called `Result::error()` on a value");
        return *error_;
    }
    Result<void> context(const std::string& outer) && {
        if (ok()) return *this;
        return error().context(outer);
    }

private:
    std::shared_ptr<Error> error_;
};

using Status = Result<void>;

}  // namespace tavik
