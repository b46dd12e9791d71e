// The game's App becomes the engine's application as soon as the game's
// library is linked (whole) into a program.
#include "app/app.hpp"
#include "interface/app_factory.hpp"

namespace tavik_quil::app {

namespace {

[[maybe_unused]] const bool registered = tavik::register_app_factory(make_app);

}  // namespace

}  // namespace tavik_quil::app
