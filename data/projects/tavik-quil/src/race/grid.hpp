#pragma once
// The start grid of a level: the converter keeps it in the start car's
// `dravon_grid` extra, a JSON text with the slots' heading ("yaw", degrees),
// their positions ("slots") and those of the clockwork battle ("clockwork").

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/extras_keys.hpp"
#include "level/start_slots.hpp"
#include "state/scene/node.hpp"

namespace tavik_quil::field {

inline constexpr const char* grid_key = dravon_extras::grid;

// The grid's "slots", each facing the yaw; empty when the extra is missing or no JSON object.
std::vector<StartSlot> read_grid(const tavik::NodeItem& start_car);
// The race's grid: the normal one, or in the clockwork battle its own slots,
// else 30 slots in rows of five beside and behind the first normal slot.
std::vector<StartSlot> start_grid(const tavik::NodeItem& start_car, bool clockwork);

// The grid with slots for at least `count` cars: those past its end stand in
// further rows of five behind its last slot, centred on it, 0.8 m apart and
// 1 m from row to row, facing its heading. An empty grid stays empty.
std::vector<StartSlot> grid_for(std::vector<StartSlot> grid, std::size_t count);

}  // namespace tavik_quil::field
