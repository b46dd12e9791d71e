#pragma once
// An unbounded multi-producer, single-consumer channel. Sends never block and
// never fail for the sender: once the receiver is gone, messages are dropped.
// The receiver sees the channel close when the last sender is dropped.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace dravon_converter {

namespace channel_detail {

template <typename T>
struct State {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    std::size_t senders = 0;
    bool receiver_alive = true;
};

}  // namespace channel_detail

template <typename T>
class ChannelSender {
public:
    explicit ChannelSender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {
        std::lock_guard lock(state_->mutex);
        ++state_->senders;
    }
    ChannelSender(const ChannelSender& other) : ChannelSender(other.state_) {}
    ChannelSender& operator=(const ChannelSender& other) {
        if (this != &other) {
            ChannelSender copy(other);
            std::swap(state_, copy.state_);
        }
        return *this;
    }
    ChannelSender(ChannelSender&& other) noexcept : state_(std::move(other.state_)) {}
    ChannelSender& operator=(ChannelSender&& other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~ChannelSender() { release(); }

    // Answers false when the receiver is gone (the message is then dropped).
    bool send(T message) const {
        if (!state_) return false;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return false;
            state_->queue.push_back(std::move(message));
        }
        state_->ready.notify_one();
        return true;
    }

private:
    void release() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            --state_->senders;
        }
        state_->ready.notify_all();
        state_.reset();
    }

    std::shared_ptr<channel_detail::State<T>> state_;
};

template <typename T>
class ChannelReceiver {
public:
    explicit ChannelReceiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
    ChannelReceiver(const ChannelReceiver&) = delete;
    ChannelReceiver& operator=(const ChannelReceiver&) = delete;
    ChannelReceiver(ChannelReceiver&&) noexcept = default;
    ChannelReceiver& operator=(ChannelReceiver&&) noexcept = default;
    ~ChannelReceiver() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        state_->queue.clear();
    }

    // The next message without waiting, or none when the queue is empty.
    std::optional<T> try_receive() {
        std::lock_guard lock(state_->mutex);
        return pop();
    }

    // Waits for the next message; none once the queue is empty and every sender is gone.
    std::optional<T> receive() {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return pop();
    }

    // True once every sender is gone and nothing is left to receive.
    bool closed() {
        std::lock_guard lock(state_->mutex);
        return state_->senders == 0 && state_->queue.empty();
    }

private:
    std::optional<T> pop() {
        if (state_->queue.empty()) return std::nullopt;
        T message = std::move(state_->queue.front());
        state_->queue.pop_front();
        return message;
    }

    std::shared_ptr<channel_detail::State<T>> state_;
};

template <typename T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> make_channel() {
    auto state = std::make_shared<channel_detail::State<T>>();
    return {ChannelSender<T>(state), ChannelReceiver<T>(state)};
}

}  // namespace dravon_converter
