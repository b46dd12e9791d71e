/*
 * Turns water markers into boxes and queues a splash for a car found in one that was not in the
 * water at the previous update. collect changes only its two arguments, so the caller has to start
 * `inside` empty for an update and keep it as cars_in_water afterwards; otherwise splashes are
 * lost or repeated.
 */
#include "cars/splash_sound.hpp"

#include "cars/car_nodes.hpp"
#include "cars/scene_cars.hpp"
#include "core/extras_keys.hpp"

namespace tavik_quil::cars {

namespace {

bool contains(const WaterBox& box, glm::vec3 p) {
    return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y && box.min.z <= p.z &&
           p.z <= box.max.z;
}

}  // namespace

WaterBox water_box_of(const tavik::NodeItem& node, std::uint32_t scene_id) {
    const glm::vec3 centre(node.read()->world_transform()[3]);
    const glm::vec3 half(node_number(node, dravon_extras::param_x_range).value_or(0.0f),
                         node_number(node, dravon_extras::param_y_range).value_or(0.0f),
                         node_number(node, dravon_extras::param_z_range).value_or(0.0f));
    // Centimetres to metres, on either side of the centre: 250 gives 2.5, a box 5 metres wide.
    const glm::vec3 r = half / 100.0f;
    return WaterBox{scene_id, centre - r, centre + r};
}

void SplashSound::collect(const tavik::Scene& scene, std::set<std::uint32_t>& inside,
                          std::vector<QueuedSound>& queue) const {
    std::vector<std::pair<std::uint32_t, glm::vec3>> cars;
    for (const tavik::NodeItem& car : scene_car_nodes(scene)) {
        auto locked = car.read();
        cars.emplace_back(locked->id, glm::vec3(locked->world_transform()[3]));
    }
    for (const WaterBox& box : water_boxes) {
        if (box.scene_id != scene.id) continue;
        for (const auto& [id, position] : cars) {
            // The insert fails for a car already found in an overlapping box, so one entry queues
            // one splash.
            if (!contains(box, position) || !inside.insert(id).second) continue;
            if (!cars_in_water.contains(id)) queue.push_back(QueuedSound{source, position, tavik::SoundPlay{1.0f, 1.0f}});
        }
    }
}

}  // namespace tavik_quil::cars
