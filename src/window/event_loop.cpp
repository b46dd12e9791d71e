/*
 * Turns SDL's event queue into calls on an EventHandler. Each round of run waits for events,
 * passes them through dispatch, reports the batch as done and then performs at most one redraw.
 * Other code can push its own heap-allocated events through a proxy; ownership travels as a raw
 * pointer inside the SDL event until dispatch wraps it again. SDL is started by create and shut
 * down by the destructor.
 */
#include "window/event_loop.hpp"

#include <SDL.h>

namespace tavik {

namespace {

// Never set back, so create gets past its check once per process.
std::atomic<bool> loop_created{false};

std::uint32_t window_of(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTEDITING: return event.edit.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return event.tfinger.windowID;
        case SDL_DROPFILE:
        case SDL_DROPTEXT: return event.drop.windowID;
        default: return 0;
    }
}

// Has to list the same types as window_of: one added only here would reach window_event with id 0.
bool belongs_to_a_window(Uint32 type) {
    return type == SDL_WINDOWEVENT || type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTEDITING ||
           type == SDL_TEXTINPUT || type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN ||
           type == SDL_MOUSEBUTTONUP || type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN || type == SDL_FINGERUP ||
           type == SDL_FINGERMOTION || type == SDL_DROPFILE || type == SDL_DROPTEXT;
}

}  // namespace

bool EventLoopProxy::send_event(std::unique_ptr<UserEvent> event) const {
    SDL_Event sdl{};
    sdl.type = type_;
    sdl.user.data1 = event.get();
    // SDL copies the event, pointer included. If the push fails, the unique_ptr still owns the
    // object and frees it.
    if (SDL_PushEvent(&sdl) != 1) return false;
    (void)event.release();  // the loop owns it now
    return true;
}

Result<std::unique_ptr<EventLoop>> EventLoop::create() {
    if (loop_created.exchange(true))
        return Error("Creating EventLoop multiple times is not supported.");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Error(SDL_GetError());
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return Error("no user event type is left");
    return std::unique_ptr<EventLoop>(new EventLoop(type));
}

EventLoop::~EventLoop() {
    // Free user events nobody received.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, user_event_type_, user_event_type_) == 1)
        delete static_cast<UserEvent*>(event.user.data1);
    // Comes last, since the queue holds the only pointers to undelivered user events.
    SDL_Quit();
}

// Requests made before the next redraw merge into one, for the window named last.
void EventLoop::request_redraw(std::uint32_t window_id) {
    redraw_pending_ = true;
    redraw_window_ = window_id;
}

void EventLoop::dispatch(EventHandler& handler, SDL_Event& event) {
    if (event.type == user_event_type_) {
        handler.user_event(*this, std::unique_ptr<UserEvent>(static_cast<UserEvent*>(event.user.data1)));
    } else if (event.type == SDL_QUIT) {
        // A quit reaches the handler as a close request with window id 0.
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        handler.window_event(*this, 0, close);
    } else if (belongs_to_a_window(event.type)) {
        handler.window_event(*this, window_of(event), event);
    } else {
        handler.device_event(*this, event);
    }
}

Status EventLoop::run(EventHandler& handler) {
    handler.resumed(*this);
    while (!exit_requested_) {
        SDL_Event event;
        // While a redraw waits, only take what is already queued.
        bool have = redraw_pending_ ? SDL_PollEvent(&event) == 1 : SDL_WaitEventTimeout(&event, 100) == 1;
        bool any = false;
        while (have && !exit_requested_) {
            dispatch(handler, event);
            any = true;
            have = SDL_PollEvent(&event) == 1;
        }
        if (any && !exit_requested_) handler.events_done(*this);
        if (exit_requested_) break;
        if (redraw_pending_) {
            // Cleared before the call, so a redraw requested by the handler while drawing counts
            // for the next round.
            redraw_pending_ = false;
            handler.redraw_requested(*this, redraw_window_);
        }
    }
    return {};
}

}  // namespace tavik
