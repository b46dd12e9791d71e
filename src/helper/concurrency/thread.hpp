#pragma once
// The one way worker threads are started (the project loader, the demo app,
// the command-line converter). A thread that cannot be started, or a body
// that lets an exception out, ends the program with a message naming the
// thread: no caller is left waiting for work that never runs.
//
//   concurrency::start_thread("scene load", [=] { ... }).detach();
//   std::thread job = concurrency::start_thread("converter job", run);  // joined later

#include <functional>
#include <string>
#include <thread>

namespace tavik::concurrency {

[[nodiscard]] std::thread start_thread(std::string name, std::function<void()> body);

}  // namespace tavik::concurrency
