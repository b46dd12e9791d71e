#pragma once
// The notice: a message of a few lines, centred near the top for a while.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hud/overlay2d.hpp"

namespace tavik_quil::hud {

// Takes dt off the time left; the notice is dropped once no time is left.
void age_notice(std::optional<std::string>& notice, float& notice_time, float dt);

// The lines at '\n', a '\r' before it dropped, no empty last line.
std::vector<std::string_view> notice_lines(std::string_view notice);

// Each line centred, 28 units apart from y 80 (112 in battle tag).
void draw_notice(Overlay2d& overlay, std::string_view notice, bool battle);

}  // namespace tavik_quil::hud
