#include "helper/change_mark.hpp"

#include <thread>
#include <utility>

namespace tavik {

namespace {

// Held for a copy or an assignment of one weak pointer: a spin is cheaper
// than a mutex here and the link is rarely contended.
class SpinHold {
public:
    explicit SpinHold(std::atomic_flag& flag) noexcept : flag_(flag) {
        while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~SpinHold() { flag_.clear(std::memory_order_release); }
    SpinHold(const SpinHold&) = delete;
    SpinHold& operator=(const SpinHold&) = delete;

private:
    std::atomic_flag& flag_;
};

}  // namespace

void ChangeMark::raise() noexcept {
    ChangeMark* mark = this;
    std::shared_ptr<ChangeMark> hold;
    while (mark != nullptr) {
        if (mark->raised() && mark->raised_for_render() && mark->raised_for_pick()) return;
        const bool was_raised = mark->raised_.exchange(true);
        const bool was_raised_for_render = mark->render_raised_.exchange(true);
        if (mark->pick_raised_.exchange(true) && was_raised && was_raised_for_render) return;
        hold = mark->up();
        mark = hold.get();
    }
}

void ChangeMark::link_up(std::weak_ptr<ChangeMark> up, const ChangeMark* identity) noexcept {
    SpinHold hold(up_busy_);
    up_ = std::move(up);
    up_identity_.store(identity, std::memory_order_release);
}

std::shared_ptr<ChangeMark> ChangeMark::up() noexcept {
    SpinHold hold(up_busy_);
    return up_.lock();
}

}  // namespace tavik
