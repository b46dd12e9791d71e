#pragma once
// RefOrValue<Handle>: a link to a shared item that may not be known yet.
// None: no link. Value: the handle. Id: the identifying text (a uuid) of an
// item not resolved yet; each owner resolves its own links, the holder never
// looks anything up.
//
// Back links that would otherwise form a cycle (a child's parent, an
// instance's node) use a weak handle as Handle; `resolved()` then gives the
// strong handle, or an empty one when the item is gone.

#include <string>
#include <utility>
#include <variant>

#include "helper/fatal.hpp"
#include "helper/shared.hpp"

namespace tavik {

namespace option_or_id_detail {
template <typename H>
struct Strong {
    using type = H;
    static H get(const H& h) { return h; }
};
template <typename T>
struct Strong<WeakShared<T>> {
    using type = Shared<T>;
    static Shared<T> get(const WeakShared<T>& h) { return h.lock(); }
};
}  // namespace option_or_id_detail

template <typename Handle>
class RefOrValue {
public:
    using StrongHandle = typename option_or_id_detail::Strong<Handle>::type;

    RefOrValue() = default;
    static RefOrValue none() { return RefOrValue(); }
    static RefOrValue value(Handle handle) {
        RefOrValue r;
        r.state_.template emplace<1>(std::move(handle));
        return r;
    }
    static RefOrValue id(std::string text) {
        RefOrValue r;
        r.state_.template emplace<2>(std::move(text));
        return r;
    }

    bool is_none() const { return state_.index() == 0; }
    bool is_value() const { return state_.index() == 1; }
    bool is_id() const { return state_.index() == 2; }

    // The handle of a Value; anything else is a broken invariant of the caller.
    const Handle& unwrap() const {
        if (!is_value()) fatal("called `RefOrValue::unwrap()` on a non-Value variant");
        return std::get<1>(state_);
    }
    // The held text of an Id, or nullptr.
    const std::string* id_text() const { return std::get_if<2>(&state_); }
    // The strong handle of a Value (empty for None, Id, or an expired weak link).
    StrongHandle resolved() const {
        if (!is_value()) return StrongHandle();
        return option_or_id_detail::Strong<Handle>::get(std::get<1>(state_));
    }

private:
    std::variant<std::monostate, Handle, std::string> state_;
};

}  // namespace tavik
