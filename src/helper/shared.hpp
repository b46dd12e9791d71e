#pragma once
// Shared<T>: the engine's shared, reference-counted, read/write-locked cell
// (NodeItem, ComponentItem, InstanceItem, ...). Copy the handle to share it;
// read() gives a shared guard, write() an exclusive one.
//
// A second lock of a cell this thread already holds ends the program with a
// message: a second write lock would deadlock at once, and a second read lock
// deadlocks as soon as a writer waits between the two (std::shared_mutex
// does not allow it at all).
//
// Every write lock raises the cell's change mark when it ends (see
// change_mark.hpp); a walk links the marks of the cells it visits into chains.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "helper/change_mark.hpp"
#include "helper/fatal.hpp"
#include "helper/small_shared_mutex.hpp"

namespace tavik {

namespace shared_detail {

// Cells this thread holds a lock on (read or write), to turn self-deadlocks
// into a clear message. Every lock passes here, so the list lives in the
// thread's own storage without a constructor (no first-use check on each
// lock) and keeps its first entries in place; only a walk holding more cells
// at once than those places spills the rest into a growing list. Locks nest
// shallowly and the newest is let go first, which the fast paths here take.
class HeldLocks {
public:
    void add(const void* c) {
        if (count_ < in_place) {
            cells_[count_] = c;
        } else {
            spill(c);
        }
        ++count_;
    }
    void remove(const void* c) {
        if (count_ - 1 < in_place && cells_[count_ - 1] == c) {
            --count_;
            return;
        }
        remove_older(c);
    }
    bool holds(const void* c) const {
        const std::size_t placed = count_ < in_place ? count_ : in_place;
        for (std::size_t i = 0; i < placed; ++i)
            if (cells_[i] == c) return true;
        return count_ > in_place && spilled_holds(c);
    }

private:
    static constexpr std::size_t in_place = 24;
    void spill(const void* c);
    void remove_older(const void* c);
    bool spilled_holds(const void* c) const;
    const void* cells_[in_place]{};
    std::size_t count_ = 0;
};
inline constinit thread_local HeldLocks this_threads_locks;
inline HeldLocks& held_locks() { return this_threads_locks; }
// Ends the program: this thread already holds a lock on the cell.
[[noreturn]] void second_lock(const char* kind);
// Records the cell as held by this thread; ends the program when it already is.
inline void note_lock(const void* cell, const char* kind) {
    HeldLocks& held = held_locks();
    if (held.holds(cell)) second_lock(kind);
    held.add(cell);
}

// The lock, the change mark and the value of one shared item. The value sits
// in the same allocation (ValueCell) unless it came as a unique_ptr of its own
// (OwningCell); shared_ptr destroys the cell as the type it was made as.
template <typename T>
struct Cell {
    Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    SmallSharedMutex mutex;
    T* value = nullptr;
    ChangeMark mark;
};

template <typename T, typename Stored>
struct ValueCell : Cell<T> {
    template <typename... Args>
    explicit ValueCell(Args&&... args) : stored(std::forward<Args>(args)...) {
        this->value = &stored;
    }
    Stored stored;
};

template <typename T>
struct OwningCell : Cell<T> {
    explicit OwningCell(std::unique_ptr<T> v) : owned(std::move(v)) { this->value = owned.get(); }
    std::unique_ptr<T> owned;
};

}  // namespace shared_detail

template <typename T>
class ReadGuard {
public:
    ReadGuard(std::shared_ptr<shared_detail::Cell<T>> cell) : cell_(std::move(cell)) {
        shared_detail::note_lock(cell_.get(), "read");
        cell_->mutex.lock_shared();
    }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;
    ReadGuard(ReadGuard&& other) noexcept : cell_(std::move(other.cell_)) {}
    ~ReadGuard() { unlock(); }

    void unlock() {
        if (!cell_) return;
        shared_detail::held_locks().remove(cell_.get());
        cell_->mutex.unlock_shared();
        cell_.reset();
    }

    const T& operator*() const { return *cell_->value; }
    const T* operator->() const { return cell_->value; }
    const T* get() const { return cell_->value; }

private:
    std::shared_ptr<shared_detail::Cell<T>> cell_;
};

template <typename T>
class WriteGuard {
public:
    WriteGuard(std::shared_ptr<shared_detail::Cell<T>> cell) : cell_(std::move(cell)) {
        shared_detail::note_lock(cell_.get(), "write");
        cell_->mutex.lock();
    }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;
    WriteGuard(WriteGuard&& other) noexcept : cell_(std::move(other.cell_)) {}
    ~WriteGuard() { unlock(); }

    void unlock() {
        if (!cell_) return;
        // Raised while the lock is held: a walk that cleared the mark reads
        // the cell after this write, or sees the mark raised.
        cell_->mark.raise_for_write();
        shared_detail::held_locks().remove(cell_.get());
        cell_->mutex.unlock();
        cell_.reset();
    }

    T& operator*() const { return *cell_->value; }
    T* operator->() const { return cell_->value; }
    T* get() const { return cell_->value; }

private:
    std::shared_ptr<shared_detail::Cell<T>> cell_;
};

template <typename T>
class WeakShared;

template <typename T>
class Shared {
public:
    Shared() = default;  // empty handle; test with operator bool

    template <typename... Args>
    static Shared make(Args&&... args) {
        return make_as<T>(std::forward<Args>(args)...);
    }
    // For boxed polymorphic values: Shared<Component>::make_as<Mesh>(...).
    template <typename U, typename... Args>
    static Shared make_as(Args&&... args) {
        static_assert(std::is_same_v<T, U> || std::is_base_of_v<T, U>);
        return Shared(std::shared_ptr<shared_detail::Cell<T>>(
            std::make_shared<shared_detail::ValueCell<T, U>>(std::forward<Args>(args)...)));
    }
    explicit Shared(std::unique_ptr<T> value)
        : cell_(std::make_shared<shared_detail::OwningCell<T>>(std::move(value))) {}

    ReadGuard<T> read() const { return ReadGuard<T>(checked()); }
    WriteGuard<T> write() const { return WriteGuard<T>(checked()); }

    explicit operator bool() const { return cell_ != nullptr; }
    bool same(const Shared& other) const { return cell_ == other.cell_; }
    friend bool operator==(const Shared& a, const Shared& b) { return a.cell_ == b.cell_; }
    // Identity of the cell, stable while any handle lives.
    const void* identity() const { return cell_.get(); }
    // Whether `value` is the record in this cell (a caller holding a guard
    // on some cell asks whether it is this one, without locking again).
    bool holds(const T& value) const { return cell_ && cell_->value == &value; }
    long use_count() const { return cell_.use_count(); }

    WeakShared<T> weak() const;

    // The cell's change mark (see change_mark.hpp); the handle must not be empty.
    ChangeMark& change_mark() const { return checked()->mark; }
    // Makes this cell's write locks raise `owner`'s mark too (an empty owner
    // ends the chain here). Answers whether the link changed.
    template <typename U>
    bool link_changes_to(const Shared<U>& owner) const {
        ChangeMark& mark = checked()->mark;
        const ChangeMark* up = owner.cell_ ? &owner.cell_->mark : nullptr;
        if (mark.links_up_to(up)) return false;
        if (up == nullptr)
            mark.link_up({}, nullptr);
        else
            mark.link_up(std::shared_ptr<ChangeMark>(owner.cell_, &owner.cell_->mark), up);
        return true;
    }
    // The same towards a mark of its own, such as a whole store's.
    bool link_changes_to(const std::shared_ptr<ChangeMark>& up) const {
        ChangeMark& mark = checked()->mark;
        if (mark.links_up_to(up.get())) return false;
        mark.link_up(up, up.get());
        return true;
    }

private:
    template <typename U>
    friend class Shared;
    friend class WeakShared<T>;
    explicit Shared(std::shared_ptr<shared_detail::Cell<T>> cell) : cell_(std::move(cell)) {}
    const std::shared_ptr<shared_detail::Cell<T>>& checked() const {
        if (!cell_) fatal("shared cell: lock of an empty handle");
        return cell_;
    }
    std::shared_ptr<shared_detail::Cell<T>> cell_;
};

// A non-owning handle, for back links that must not keep their target alive.
template <typename T>
class WeakShared {
public:
    WeakShared() = default;
    Shared<T> lock() const { return Shared<T>(cell_.lock()); }
    bool expired() const { return cell_.expired(); }
    // Whether this handle was taken from `strong`'s cell, without locking: a
    // cell's storage outlives its weak handles, so no other cell can have
    // come to its place meanwhile.
    bool refers_to(const Shared<T>& strong) const {
        return !cell_.owner_before(strong.cell_) && !strong.cell_.owner_before(cell_);
    }

private:
    friend class Shared<T>;
    explicit WeakShared(std::weak_ptr<shared_detail::Cell<T>> cell) : cell_(std::move(cell)) {}
    std::weak_ptr<shared_detail::Cell<T>> cell_;
};

template <typename T>
WeakShared<T> Shared<T>::weak() const {
    return WeakShared<T>(cell_);
}

}  // namespace tavik
