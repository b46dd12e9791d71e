#pragma once
// The window event loop on the main thread (SDL2): it hands every event to a
// handler, posts user events through a proxy, and runs a redraw of the main
// window after the events of each round whenever one was requested, so that a
// handler requesting the next redraw from each redraw renders continuously.

#include <atomic>
#include <cstdint>
#include <memory>

#include "helper/result.hpp"

union SDL_Event;

namespace tavik {

// A user event: whatever the handler and its poster agree on.
struct UserEvent {
    virtual ~UserEvent() = default;
};

class EventLoop;

class EventHandler {
public:
    virtual ~EventHandler() = default;
    // Once, when the loop starts running.
    virtual void resumed(EventLoop& loop) = 0;
    virtual void user_event(EventLoop& loop, std::unique_ptr<UserEvent> event) = 0;
    // Events that belong to a window (window, key, text, mouse, touch); SDL_QUIT comes
    // as a close request of window 0.
    virtual void window_event(EventLoop& loop, std::uint32_t window_id, const SDL_Event& event) = 0;
    // Events of no window (gamepads, devices). Pointer motion comes as a window event
    // and carries the raw motion with it.
    virtual void device_event(EventLoop& loop, const SDL_Event& event) = 0;
    // After the last event of a round, before a redraw.
    virtual void events_done(EventLoop& loop) = 0;
    virtual void redraw_requested(EventLoop& loop, std::uint32_t window_id) = 0;
};

// Posts user events into the loop from any thread.
class EventLoopProxy {
public:
    // False when the event could not be queued.
    bool send_event(std::unique_ptr<UserEvent> event) const;

private:
    friend class EventLoop;
    explicit EventLoopProxy(std::uint32_t type) : type_(type) {}
    std::uint32_t type_;
};

class EventLoop {
public:
    // One loop per process: a second one is refused.
    static Result<std::unique_ptr<EventLoop>> create();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    EventLoopProxy proxy() const { return EventLoopProxy(user_event_type_); }
    Status run(EventHandler& handler);
    void exit() { exit_requested_ = true; }
    bool exiting() const { return exit_requested_; }
    void request_redraw(std::uint32_t window_id);

private:
    explicit EventLoop(std::uint32_t user_event_type) : user_event_type_(user_event_type) {}
    void dispatch(EventHandler& handler, SDL_Event& event);

    std::uint32_t user_event_type_;
    bool exit_requested_ = false;
    bool redraw_pending_ = false;
    std::uint32_t redraw_window_ = 0;
};

}  // namespace tavik
