// The binding editor's button, defined beside the GUI: only the GUI files talk to
// the GUI library.

#include <string>
#include <string_view>

#include <imgui.h>

#include "input/input_binding.hpp"

namespace tavik::input::input_binding {

bool ui_button(std::string_view text) { return ImGui::Button(std::string(text).c_str()); }

}  // namespace tavik::input::input_binding
