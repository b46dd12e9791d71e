#pragma once
// ChangeMark: a flag every write lock of a shared cell raises, passed on up a
// chain of enclosing marks (a component's to its node's, a node's to its
// parent's), so that a walk over a tree can tell a subtree in which nothing
// was written since its last visit from one look at the subtree's mark.
//
// A raise stops at the first mark already raised: a walk clears each mark
// top down before it reads the cell behind it, so every mark above a raised
// one is either raised too or still to be visited in the walk that cleared it.
//
// A mark also keeps the key of the conditions under which its last visit
// found the subtree still (see settle); only the walk reads and writes it.
//
// A second flag, raised with the first and cleared only by the renderer's own
// walk (take_for_render), lets the renderer find unchanged subtrees the same
// way without taking the node update's flag from it; a third, cleared only by
// the scene's pick index (take_for_pick), does the same for the ray pick. A
// raise goes on up while any flag of a mark was down.
//
// A mark also counts the writes of its own cell (not those passed up to it),
// so a reader holding a shared cell that no chain links to, such as a mesh
// resource, can tell whether it was written since it last looked.

#include <atomic>
#include <cstdint>
#include <memory>

namespace tavik {

class ChangeMark {
public:
    ChangeMark() = default;
    ChangeMark(const ChangeMark&) = delete;
    ChangeMark& operator=(const ChangeMark&) = delete;

    // Raises this mark and those above it, up to the first already raised.
    void raise() noexcept;
    // Clears the mark; answers whether it was raised.
    bool take() noexcept { return raised_.exchange(false); }
    bool raised() const noexcept { return raised_.load(std::memory_order_acquire); }
    // The renderer's flag: cleared by its walk only.
    bool take_for_render() noexcept { return render_raised_.exchange(false); }
    bool raised_for_render() const noexcept { return render_raised_.load(std::memory_order_acquire); }
    // The pick index's flag: cleared by its walk only.
    bool take_for_pick() noexcept { return pick_raised_.exchange(false); }
    bool raised_for_pick() const noexcept { return pick_raised_.load(std::memory_order_acquire); }
    // Raises like raise(), counting a write of this mark's own cell first.
    void raise_for_write() noexcept {
        writes_.fetch_add(1, std::memory_order_release);
        raise();
    }
    std::uint32_t writes() const noexcept { return writes_.load(std::memory_order_acquire); }

    bool links_up_to(const ChangeMark* up) const noexcept { return up_identity_.load(std::memory_order_acquire) == up; }
    // Passes raises on to `up` from now on (held weakly: the enclosing cell may
    // go first); an empty link ends the chain here.
    void link_up(std::weak_ptr<ChangeMark> up, const ChangeMark* identity) noexcept;

    // Records that the subtree was found still under the conditions `key`
    // names (any value but 0), or that it was not (0).
    void settle(std::uint32_t key) noexcept { still_key_.store(key, std::memory_order_relaxed); }
    // Whether nothing was written since a visit that found the subtree still
    // under the same conditions.
    bool still_for(std::uint32_t key) const noexcept {
        return key != 0 && !raised() && still_key_.load(std::memory_order_relaxed) == key;
    }

private:
    std::shared_ptr<ChangeMark> up() noexcept;

    // A cell nobody walks stays raised, so its write locks stop at once.
    std::atomic<bool> raised_{true};
    std::atomic<bool> render_raised_{true};
    std::atomic<bool> pick_raised_{true};
    // Guards up_, which a walk may relink while a writer on another thread
    // follows it. Kept with the flags above, where it takes no room of its own.
    std::atomic_flag up_busy_;
    std::atomic<std::uint32_t> writes_{0};
    std::atomic<std::uint32_t> still_key_{0};
    std::atomic<const ChangeMark*> up_identity_{nullptr};
    std::weak_ptr<ChangeMark> up_;
};

}  // namespace tavik
