// Game code reaches the engine through these headers alone: they must build
// without the state, the shell or the GUI machinery, which stay incomplete here.

#include "interface/engine.hpp"
#include "interface/game_hooks.hpp"
#include "rendering/gui_area.hpp"

#include <type_traits>

namespace tavik {
namespace {

template <typename T, typename = void>
struct is_complete : std::false_type {};
template <typename T>
struct is_complete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

static_assert(!is_complete<State>::value, "interface/engine.hpp pulls in state/state.hpp");
static_assert(!is_complete<MainInterface>::value, "interface/engine.hpp pulls in interface/main_interface.hpp");
static_assert(!is_complete<GuiState>::value, "interface/engine.hpp pulls in rendering/gui.hpp");
static_assert(is_complete<GuiArea>::value && is_complete<Scene>::value && is_complete<Engine>::value);

}  // namespace
}  // namespace tavik
