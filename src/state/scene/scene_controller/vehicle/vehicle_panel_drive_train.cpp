// The vehicle panel's engine and gearbox, and its camera. Both are read live
// by the run-time code: no row asks for a rebuild.

#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "state/scene/components/ui_fields.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"

namespace tavik::inspector {
namespace {

// Returns a view into the given text without copying, so it is valid only as long as that text. "
// 3.5 " has its first other character at 2 and its last at 4, which gives a length of 3; text of
// blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Writes the comma-separated form that `parse_gear_ratios` splits, for example "3.5, 2.1, 1.4".
std::string gear_text(const std::vector<float>& ratios) { return fmt::format("{}", fmt::join(ratios, ", ")); }

}  // namespace

std::vector<float> parse_gear_ratios(std::string_view text) {
    std::vector<float> ratios;
    while (true) {
        const auto comma = text.find(',');
        // Without a further comma `substr` takes all that is left. The trimming is needed because
        // `from_chars` does not skip leading blanks.
        const std::string_view piece = trimmed(text.substr(0, comma));
        double number = 0.0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        // A ratio divides the drive: one infinite as a float (1e39 as well as inf) is no ratio.
        const auto ratio = static_cast<float>(number);
        // `end` must reach the end of the piece, or "2abc" would count as 2. Testing the narrowed
        // value also drops 1e-50, which becomes 0 as a float.
        if (!piece.empty() && error == std::errc() && end == piece.data() + piece.size() && std::isfinite(ratio) &&
            ratio > 0.0f)
            ratios.push_back(ratio);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return ratios;
}

bool engine_section(InspectorUi& ui, EngineSettings& engine) {
    bool edited = ui_fields::enum_combo_row(
        ui, "vehicle_engine_type", "Engine Type",
        "Electric: full torque from zero, one gear - Pedal: a rider, the rpm is the cadence", engine.engine_type);
    edited |= hinted_rows(ui, engine, {"idle_rpm", "max_rpm", "max_torque", "peak_torque_rpm"});
    ui_fields::row_heading(ui, "Gears", "forward gear ratios, first gear first - automatic gearbox");
    // The text is made anew from the stored ratios on every draw, so dropped pieces do not stay in
    // the record's text.
    std::string text = gear_text(engine.gear_ratios);
    if (ui.text_field("gear_ratios", text)) {
        // Text without a usable ratio leaves the old gears in place and is no edit, so this field
        // never empties the list.
        if (std::vector<float> ratios = parse_gear_ratios(text); !ratios.empty()) {
            engine.gear_ratios = std::move(ratios);
            edited = true;
        }
    }
    edited |= hinted_rows(ui, engine,
                          {"reverse_ratio", "final_drive", "efficiency", "shift_up_rpm", "shift_down_rpm", "shift_time",
                           "engine_braking", "top_speed", "max_reverse_speed"});
    return edited;
}

bool camera_section(InspectorUi& ui, VehicleCameraSettings& camera) {
    // The rows are split in two calls only to put the mode, which needs a combo box, between them.
    bool edited = hinted_rows(ui, camera, {"enabled"});
    edited |= ui_fields::enum_combo_row(ui, "vehicle_camera_mode", "Mode",
                                        "C or the right stick switches while driving", camera.mode);
    edited |= hinted_rows(ui, camera,
                          {"distance_auto", "distance", "height", "pitch", "follow", "follow_speed", "follow_delay",
                           "slide_follow", "cockpit_auto", "cockpit_offset"});
    return edited;
}

}  // namespace tavik::inspector
