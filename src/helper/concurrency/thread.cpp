/*
 * Wraps the body in a guard that runs on the new thread and makes an escaping exception fatal
 * there, while a failed spawn is fatal on the calling thread.
 */
#include "helper/concurrency/thread.hpp"

#include <exception>
#include <system_error>

#include <fmt/format.h>

#include "helper/fatal.hpp"

namespace tavik::concurrency {

std::thread start_thread(std::string name, std::function<void()> body) {
    // The name is copied, not moved, because the spawn's catch below still needs it.
    auto guarded = [name, body = std::move(body)]() {
        try {
            body();
        } catch (const std::exception& e) {
            fatal(fmt::format("thread {}: {}", name, e.what()));
        } catch (...) {
            fatal(fmt::format("thread {}: unknown exception", name));
        }
    };
    try {
        return std::thread(std::move(guarded));
    } catch (const std::system_error& e) {
        fatal(fmt::format("failed to spawn thread {}: {}", name, e.what()));
    }
}

}  // namespace tavik::concurrency
