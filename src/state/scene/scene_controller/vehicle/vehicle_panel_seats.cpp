// The vehicle panel's seats: one editor per seat, removal after the last one,
// and a new seat copied from the first driver's.

#include <algorithm>
#include <string>

#include "state/scene/components/ui_fields.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_panel.hpp"

namespace tavik::inspector {
namespace {

// Edits the seat list in place and sorts what was touched into two flags. Changes to a seat's
// node, animation, position or rotation end up in frame.changed, while role, seat_auto and
// hide_in_cockpit only count as edits in the return value. The remove button leaves an index in
// frame.removed_seat and the list is not shortened here, so the loop and its references stay
// valid. A new seat is appended once the loop is over.
void seat_header_row(InspectorUi& ui, std::size_t index, std::optional<std::size_t>& remove_request) {
    ui.label("Seat " + std::to_string(index + 1));
    ui.same_line();
    if (ui.compact_button("\U0001F5D1")) remove_request = index;
    ui.tooltip("remove this seat");
}

// A seat like the first driver's, for a passenger still to be picked.
VehicleSeat added_seat(const std::vector<VehicleSeat>& seats) {
    const auto driver = std::find_if(seats.begin(), seats.end(),
                                     [](const VehicleSeat& seat) { return seat.role == SeatRole::Driver; });
    // Without a driver, an empty list included, the new seat starts from the defaults.
    if (driver == seats.end()) return VehicleSeat{};
    VehicleSeat seat = *driver;
    seat.role = SeatRole::Passenger;
    // The copy keeps the driver's animation and placement. The node name has to go, or two seats
    // would name the same node.
    seat.node_name.clear();
    return seat;
}

}  // namespace

bool vehicle_seat_editor(InspectorUi& ui, std::size_t index, VehicleSeat& seat,
                         std::optional<std::size_t>& remove_request, bool& seats_changed) {
    seat_header_row(ui, index, remove_request);
    constexpr SeatRole roles[] = {SeatRole::Driver, SeatRole::Passenger};
    bool edited = ui_fields::choice_row(ui, "vehicle_seat_role_" + std::to_string(index), "Role", {}, seat.role,
                                        std::span<const SeatRole>(roles));
    bool moved = hinted_rows(ui, seat, {"node_name", "animation"});
    edited |= hinted_rows(ui, seat, {"seat_auto"});
    moved |= hinted_rows(ui, seat, {"seat_position", "seat_rotation"});
    edited |= hinted_rows(ui, seat, {"hide_in_cockpit"});
    ui.separator();
    seats_changed |= moved;
    return edited || moved;
}

bool seats_section(InspectorUi& ui, std::vector<VehicleSeat>& seats, VehiclePanelFrame& frame) {
    ui.label("the first driver seat gives the cockpit view its head - nodes outside the vehicle are put on their seats "
             "and carried along");
    bool edited = false;
    bool seats_changed = false;
    for (std::size_t i = 0; i < seats.size(); ++i) {
        IdScope group(ui, "vehicle_seat");
        IdScope seat(ui, std::to_string(i));
        edited |= vehicle_seat_editor(ui, i, seats[i], frame.removed_seat, seats_changed);
    }
    frame.changed |= seats_changed;
    if (ui.button("\u2795 Add Seat")) {
        seats.push_back(added_seat(seats));
        edited = true;
    }
    return edited;
}

}  // namespace tavik::inspector
