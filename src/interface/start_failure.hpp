#pragma once
// A program that can not start (no display, no OpenGL 4.5 core) says why and
// ends with a failure code, without a core dump: on the console, in the log,
// and in a message box where a desktop is there to show one.

#include <string_view>

#include "interface/run_options.hpp"

namespace tavik {

// The exit code of a program whose window or graphics could not start.
inline constexpr int start_failure_exit_code = 1;

// An automated run (--frames, --input-script) shows no box that would wait for a click.
[[noreturn]] void fail_start(std::string_view reason, const RunOptions& options);

}  // namespace tavik
