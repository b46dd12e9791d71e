/*
 * Runs one engine on the window event loop. The first resume builds the MainInterface and posts it
 * to the loop as a user event, whose delivery stores it in app_. Until then the window, device,
 * events-done and redraw callbacks do nothing; afterwards they forward to the engine. The engine
 * is destroyed while the loop still exists.
 */
#include "interface/window_handler.hpp"

#include <SDL.h>

#include <variant>

#include "helper/console_log.hpp"
#include "helper/fatal.hpp"
#include "interface/app_factory.hpp"
#include "interface/main_interface.hpp"
#include "interface/start_failure.hpp"
#include "window/event_loop.hpp"

namespace tavik {

namespace {

// The finished engine, posted to the loop by the first resume.
struct Initialized : UserEvent {
    explicit Initialized(std::unique_ptr<MainInterface> app) : app(std::move(app)) {}
    std::unique_ptr<MainInterface> app;
};

// Waiting until the Initialized event arrives, then Running for good.
class WindowHandler : public EventHandler {
public:
    WindowHandler(EventLoopProxy proxy, RunOptions options) : proxy_(proxy), options_(std::move(options)) {}

    void resumed(EventLoop& /*loop*/) override {
        // app_ stays null until the posted event is delivered, so a resume before that builds
        // another engine, which user_event then drops.
        if (app_) return;
        auto app = MainInterface::start(options_);
        if (!proxy_ || !proxy_->send_event(std::make_unique<Initialized>(std::move(app))))
            fatal("assertion failed: event_loop_proxy.send_event(CustomEvent::Initialized(app)).is_ok()");
    }

    void user_event(EventLoop& loop, std::unique_ptr<UserEvent> event) override {
        auto* initialized = dynamic_cast<Initialized*>(event.get());
        // The cast gives null for other event types, which are ignored.
        if (initialized == nullptr || app_) return;  // a second engine is dropped
        app_ = std::move(initialized->app);
        proxy_.reset();
        // Redraws are ignored while app_ is null, so the first one is requested here.
        loop.request_redraw(app_->window().id());
    }

    void window_event(EventLoop& loop, std::uint32_t window_id, const SDL_Event& event) override {
        if (app_) app_->window_event(loop, window_id, event);
    }

    void device_event(EventLoop& /*loop*/, const SDL_Event& event) override {
        if (app_) app_->device_event(event);
    }

    void events_done(EventLoop& /*loop*/) override {
        if (app_) app_->events_done();
    }

    void redraw_requested(EventLoop& loop, std::uint32_t window_id) override {
        if (app_ && window_id == app_->window().id()) app_->redraw(loop);
    }

    // Public so that run_event_loop can destroy the engine before the loop goes.
    std::unique_ptr<MainInterface> app_;

private:
    std::optional<EventLoopProxy> proxy_;
    RunOptions options_;
};

void run_event_loop(const RunOptions& options) {
    auto loop = EventLoop::create();
    // fail_start never returns, so the loop can be dereferenced below.
    if (!loop) fail_start("window: can not reach a display: " + loop.error().to_string(), options);
    WindowHandler handler((*loop)->proxy(), options);
    const Status ran = (*loop)->run(handler);
    if (!ran) fatal(ran.error().to_string());
    // The engine, its hook objects and windows go before the loop shuts SDL down.
    handler.app_.reset();
}

}  // namespace

void run(std::optional<AppFactory> factory, const RunOptions& options) {
    if (factory) register_app_factory(std::move(*factory));
    // Set before the loop starts, so that debug messages from engine start-up follow it too.
    console_log::set_debug_shown(options.verbose);
    run_event_loop(options);
}

}  // namespace tavik
