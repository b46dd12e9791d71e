#pragma once
// Driver messages through KHR_debug: errors are logged and counted, so tests can
// insist that a run produced none.

#include <cstdint>

namespace tavik::gpu::debug_output {

// Installs the message callback on the current context.
void install();
// Driver errors reported since the program started.
std::uint64_t error_count();

}  // namespace tavik::gpu::debug_output
