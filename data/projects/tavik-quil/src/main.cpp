// The game's entry point. Until the application shell lands it only checks that
// the engine links; see README for what is not built yet.
#include "helper/console_log.hpp"

int main() {
    tavik::log_info("tavik_quil::main", "tavik-quil: the window and frame loop are not built yet");
    return 0;
}
