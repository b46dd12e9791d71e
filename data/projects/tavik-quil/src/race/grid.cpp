/*
 * Turns the JSON text in the start car's extra into a list of start slots. The text is copied and
 * parsed, the yaw becomes a heading, the slots are read with that heading, and those that are not
 * finite are dropped. start_grid builds on read_grid for the clockwork battle, and grid_for
 * lengthens a finished list. Nothing is kept between calls, so the clockwork path parses the extra
 * a second time.
 */
#include "race/grid.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::field {

namespace {

constexpr std::string_view log_target = "tavik_quil::field";
constexpr std::uint64_t clockwork_slots = 30;
constexpr std::uint64_t row_length = 5;

// Text that parses to something other than an object counts as missing, so callers use as_object()
// without a check of their own.
std::optional<tavik::json::Value> grid_json(const tavik::NodeItem& start_car) {
    if (!start_car) return std::nullopt;
    std::string text;
    {
        // The text is copied so that the node's read lock ends with this block, before the parsing
        // begins.
        auto locked = start_car.read();
        const std::string* found = app::get_str(locked->extras, grid_key);
        if (!found) return std::nullopt;
        text = *found;
    }
    auto parsed = tavik::json::parse(text);
    if (!parsed || !parsed->as_object()) return std::nullopt;
    return std::move(*parsed);
}

glm::vec3 yaw_heading(const tavik::json::Value& grid) {
    const tavik::json::Value* yaw = grid.as_object()->find("yaw");
    const std::optional<double> degrees = yaw ? yaw->as_f64() : std::nullopt;
    // A yaw too large for a float turns every heading into NaN: it counts as missing.
    const float radians =
        degrees && std::isfinite(static_cast<float>(*degrees)) ? static_cast<float>(*degrees) * std::numbers::pi_v<float> / 180.0f
                                                              : 0.0f;
    // Yaw 0 faces -z; a yaw of 90 gives sin 1 and cos 0, so it faces -x.
    return {-std::sin(radians), 0.0f, -std::cos(radians)};
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A slot too far out for a float would put its car at infinity.
std::vector<StartSlot> finite_slots(std::vector<StartSlot> slots) {
    const auto dropped = std::erase_if(slots, [](const StartSlot& slot) { return !finite(slot.position); });
    if (dropped > 0) tavik::log_warning(log_target, "field: {} grid slots out of range - left out", dropped);
    return slots;
}

}  // namespace

std::vector<StartSlot> read_grid(const tavik::NodeItem& start_car) {
    const auto grid = grid_json(start_car);
    if (!grid) return {};
    return finite_slots(parse_grid_slots(grid->as_object()->find("slots"), yaw_heading(*grid)));
}

std::vector<StartSlot> start_grid(const tavik::NodeItem& start_car, bool clockwork) {
    std::vector<StartSlot> normal = read_grid(start_car);
    if (!clockwork) return normal;
    // Without a normal slot to copy the heading from, the clockwork slots face -z.
    const glm::vec3 heading = normal.empty() ? glm::vec3(0.0f, 0.0f, -1.0f) : normal.front().heading;
    if (const auto grid = grid_json(start_car)) {
        std::vector<StartSlot> own = finite_slots(parse_grid_slots(grid->as_object()->find("clockwork"), heading));
        if (!own.empty()) return own;
    }
    if (normal.empty()) return normal;
    // The heading turned a quarter round in the ground plane: heading (0, 0, -1) gives side (1, 0,
    // 0).
    const glm::vec3 side(-heading.z, 0.0f, heading.x);
    return grid_slots(normal.front().position + side, side, heading, 0, clockwork_slots);
}

std::vector<StartSlot> grid_for(std::vector<StartSlot> grid, std::size_t count) {
    if (grid.empty() || grid.size() >= count) return grid;
    const StartSlot last = grid.back();
    const glm::vec3 side(-last.heading.z, 0.0f, last.heading.x);
    // Columns at -1.6 … 1.6 across the last slot, from the row behind it on.
    const glm::vec3 origin = last.position - side * 1.2f;
    // The early return leaves count as the larger number, so this unsigned subtraction cannot
    // wrap: 12 cars on 10 slots leave 2 missing.
    const std::uint64_t missing = count - grid.size();
    for (const StartSlot& slot : grid_slots(origin, side, last.heading, row_length, row_length + missing)) {
        grid.push_back(slot);
    }
    return grid;
}

}  // namespace tavik_quil::field
