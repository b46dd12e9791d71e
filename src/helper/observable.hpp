#pragma once
// Observable<Owner>: callbacks that receive write access to their owner and are
// dispatched by the owner's code at fixed points (before/after update, render).
//
// A dispatch moves the list out while it runs, so a callback may register new
// entries (they run from the next dispatch on, after the older ones) or ask
// for removals (applied when the dispatch ends). A nested dispatch of the same
// observable returns at once.
//
// Most owners (a scene's nodes) never get a callback: the lists live apart and
// are made by the first `add`, so an unused observable is one pointer.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "helper/heap_optional.hpp"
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
        Lists& lists = made();
        std::uint64_t id = lists.next_id++;
        lists.callbacks.push_back(ObserverEntry{std::move(callback), id, once});
        return id;
    }
    // Outside a dispatch the entry goes at once; during one, when the dispatch ends.
    void remove(std::uint64_t id) {
        if (!lists_) return;
        if (lists_->dispatching) {
            lists_->removals.push_back(id);
            return;
        }
        std::erase_if(lists_->callbacks, [id](const ObserverEntry& e) { return e.id == id; });
    }

    bool empty() const { return !lists_ || lists_->callbacks.empty(); }
    std::size_t size() const { return lists_ ? lists_->callbacks.size() : 0; }
    bool dispatching() const { return lists_ && lists_->dispatching; }

    // Dispatch for an owner the caller already holds for writing.
    // `owner` must be the record that holds this observable.
    void notify_direct(Owner& owner) {
        if (empty() || dispatching()) return;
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
            if (self.empty() || self.dispatching()) return;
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
    struct Lists {
        std::vector<ObserverEntry> callbacks;
        std::vector<std::uint64_t> removals;
        std::uint64_t next_id = 0;
        bool dispatching = false;
    };

    Lists& made() { return lists_.made(); }

    // Only for a non-empty observable, so the lists are there.
    std::vector<ObserverEntry> begin_dispatch() {
        lists_->dispatching = true;
        return std::exchange(lists_->callbacks, {});
    }

    void end_dispatch(std::vector<ObserverEntry> running) {
        Lists& lists = made();
        lists.dispatching = false;
        auto removals = std::exchange(lists.removals, {});
        auto removed = [&removals](std::uint64_t id) {
            return std::find(removals.begin(), removals.end(), id) != removals.end();
        };
        std::erase_if(running, [&](const ObserverEntry& e) { return e.once || removed(e.id); });
        auto late = std::exchange(lists.callbacks, std::move(running));
        for (auto& entry : late) lists.callbacks.push_back(std::move(entry));
        if (!removals.empty())
            std::erase_if(lists.callbacks, [&](const ObserverEntry& e) { return removed(e.id); });
    }

    HeapOptional<Lists> lists_;
};

}  // namespace tavik
