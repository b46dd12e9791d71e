#pragma once
// Observable<Owner>: callbacks that receive write access to their owner and are
// dispatched by the owner's code at fixed points (before/after update, render).
//
// A dispatch moves the list out while it runs, so a callback may register new
// entries (they run from the next dispatch on, after the older ones) or ask
// for removals (applied when the dispatch ends). A nested dispatch of the same
// observable returns at once.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "helper/shared.hpp"

namespace tavik {

template <typename Owner>
class Observable {
public:
    using Callback = std::function<void(Owner&)>;

    struct ObserverEntry {
        Callback callback;
        std::uint64_t id = 0;
        bool once = false;
    };

    // Appends an entry; the answer names it for `remove`.
    std::uint64_t add(Callback callback, bool once = false) {
        std::uint64_t id = next_id_++;
        callbacks_.push_back(ObserverEntry{std::move(callback), id, once});
        return id;
    }
    // Outside a dispatch the entry goes at once; during one, when the dispatch ends.
    void remove(std::uint64_t id) {
        if (dispatching_) {
            removals_.push_back(id);
            return;
        }
        std::erase_if(callbacks_, [id](const ObserverEntry& e) { return e.id == id; });
    }

    bool empty() const { return callbacks_.empty(); }
    std::size_t size() const { return callbacks_.size(); }
    bool dispatching() const { return dispatching_; }

    // Dispatch for an owner the caller already holds for writing.
    // `owner` must be the record that holds this observable.
    void notify_direct(Owner& owner) {
        if (dispatching_) return;
        auto running = begin_dispatch();
        for (auto& entry : running) entry.callback(owner);
        end_dispatch(std::move(running));
    }

    // Dispatch for an observable inside a shared, locked item. The item is
    // write-locked around each callback and unlocked between them.
    static void notify(const Shared<Owner>& item, Observable Owner::*member) {
        std::vector<ObserverEntry> running;
        {
            auto guard = item.write();
            Observable& self = (*guard).*member;
            if (self.dispatching_ || self.callbacks_.empty()) return;
            running = self.begin_dispatch();
        }
        for (auto& entry : running) {
            auto guard = item.write();
            entry.callback(*guard);
        }
        auto guard = item.write();
        ((*guard).*member).end_dispatch(std::move(running));
    }

private:
    std::vector<ObserverEntry> begin_dispatch() {
        dispatching_ = true;
        return std::exchange(callbacks_, {});
    }

    void end_dispatch(std::vector<ObserverEntry> running) {
        dispatching_ = false;
        auto removals = std::exchange(removals_, {});
        auto removed = [&removals](std::uint64_t id) {
            return std::find(removals.begin(), removals.end(), id) != removals.end();
        };
        std::erase_if(running, [&](const ObserverEntry& e) { return e.once || removed(e.id); });
        auto late = std::exchange(callbacks_, std::move(running));
        for (auto& entry : late) callbacks_.push_back(std::move(entry));
        if (!removals.empty())
            std::erase_if(callbacks_, [&](const ObserverEntry& e) { return removed(e.id); });
    }

    std::vector<ObserverEntry> callbacks_;
    std::vector<std::uint64_t> removals_;
    std::uint64_t next_id_ = 0;
    bool dispatching_ = false;
};

}  // namespace tavik
