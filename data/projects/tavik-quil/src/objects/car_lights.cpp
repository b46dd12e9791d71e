/*
 * Reads a level's lights from the JSON text on its level node when the scene loads, then
 * multiplies the base colours of the cars in active scenes by a tint worked out at each car's
 * position. `read_car_lights` checks the text and `car_light_tint` sums the lights. `levels` holds
 * the lights of each scene, and `untinted` holds the first seen colour of each tinted node, which
 * every later tint starts from. That kept colour stops tints from piling up frame after frame, and
 * `stop` writes it back.
 */
#include "objects/car_lights.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "interface/engine.hpp"
#include "level/level_scan.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::car_lights";
constexpr const char* lights_key = dravon_extras::lights;
constexpr std::uint32_t shadow_box = 4;
// How much of its light a car keeps inside a square shadow.
constexpr float shadow_factor = 0.5f;
// Past this a car's colours only wash out to white.
constexpr float brightest = 2.0f;

using tavik::json::Array;
using tavik::json::Object;
using tavik::json::Value;

std::optional<float> finite(const Value* value) {
    if (value == nullptr) return std::nullopt;
    const std::optional<double> read = value->as_f64();
    // The check is made on the float, since a number such as 1e300 is finite as a double but not
    // as a float. A missing value, a value of another type and a number too large all come back as
    // none.
    if (!read || !std::isfinite(static_cast<float>(*read))) return std::nullopt;
    return static_cast<float>(*read);
}

std::optional<glm::vec3> vector_of(const Value* value) {
    const Array* list = value ? value->as_array() : nullptr;
    // Exactly three numbers are asked for; one bad element rejects the whole vector.
    if (list == nullptr || list->size() != 3) return std::nullopt;
    glm::vec3 out{0.0f};
    for (glm::length_t k = 0; k < 3; ++k) {
        const std::optional<float> number = finite(&(*list)[static_cast<std::size_t>(k)]);
        if (!number) return std::nullopt;
        out[k] = *number;
    }
    return out;
}

// Turns one list element into a light, or an error that names its index. Kinds 5 to 255 are
// accepted here and must still carry a colour, but `car_light_tint` passes over them.
tavik::Result<CarLight> read_light(const Value& element, std::size_t index) {
    const Object* object = element.as_object();
    if (object == nullptr) return tavik::Error(fmt::format("light {}: not an object", index));
    CarLight light;
    const Value* kind = object->find("kind");
    const std::optional<std::uint64_t> kind_read = kind ? kind->as_u64() : std::nullopt;
    if (!kind_read || *kind_read > 255) return tavik::Error(fmt::format("light {}: kind is not a byte", index));
    light.kind = static_cast<std::uint32_t>(*kind_read);
    const std::optional<glm::vec3> position = vector_of(object->find("position"));
    const std::optional<float> reach = finite(object->find("reach"));
    const std::optional<float> cone = finite(object->find("cone"));
    const Value* axes = object->find("axes");
    const Array* rows = axes ? axes->as_array() : nullptr;
    if (!position || !reach || !cone || rows == nullptr || rows->size() != 3)
        return tavik::Error(fmt::format("light {}: not a light of finite numbers", index));
    light.position = *position;
    light.reach = *reach;
    light.cone = *cone;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::optional<glm::vec3> axis = vector_of(&(*rows)[k]);
        if (!axis) return tavik::Error(fmt::format("light {}: an axis of no finite numbers", index));
        light.axes[k] = *axis;
    }
    // The kind decides which vector is required: a shadow box needs `half_size` and any other kind
    // needs `color`. The other one keeps its zero default.
    const std::optional<glm::vec3> extent = vector_of(object->find(light.kind == shadow_box ? "half_size" : "color"));
    if (!extent) return tavik::Error(fmt::format("light {}: no finite {}", index, light.kind == shadow_box ? "half_size" : "color"));
    // The sign is dropped because `in_box` compares an absolute distance with this size, and a
    // negative half size could contain no point.
    if (light.kind == shadow_box)
        light.half_size = glm::abs(*extent);
    else
        light.color = *extent;
    return light;
}

// The share of a light at a point by the falloff the level is baked with;
// a car has no one normal, so kinds 1 and 3 count as their plain kinds.
float light_share(const CarLight& light, glm::vec3 position) {
    const glm::vec3 d = light.position - position;
    const float t = glm::dot(d, d);
    const float reach_squared = light.reach * light.reach;
    // Both tests are negated so that a NaN also ends here. A point exactly at the light gets
    // nothing, which keeps the division by `sqrt(t)` below away from zero.
    if (!(t > 0.0f) || !(t < reach_squared)) return 0.0f;
    // The share falls with the squared distance: with a reach of 10, a point 5 away gets 1 - 25 /
    // 100 = 0.75, and the share nears 0 at the reach.
    float share = 1.0f - t / reach_squared;
    if ((light.kind == 2 || light.kind == 3) && light.cone > 0.0f) {
        // `d` runs from the point to the light, so with a unit axis the dot product over the
        // distance is -1 on the spot's centre line and the factor is 1. For a cone of 90 the
        // factor is 1 + 2 * (cos - 1), which reaches 0 at 60 degrees off the line. A cone of 0 or
        // less skips this, and the light then shines all round.
        const float spot = 1.0f + (180.0f / light.cone) * (-1.0f - glm::dot(light.axes[2], d) / std::sqrt(t));
        if (!(spot > 0.0f)) return 0.0f;
        share *= spot;
    }
    return std::isfinite(share) ? share : 0.0f;
}

// Tests the point in the box's own axes, so a turned box works too. Points on a face count as
// inside.
bool in_box(const CarLight& box, glm::vec3 position) {
    const glm::vec3 offset = position - box.position;
    for (std::size_t k = 0; k < 3; ++k) {
        // Dividing by the axis length turns the projection into a distance, so a scaled axis does
        // not change the box's size. An axis of almost no length gives no direction, and the box
        // then contains nothing.
        const float length = glm::length(box.axes[k]);
        if (!(length > 1e-6f)) return false;
        if (!(std::abs(glm::dot(offset, box.axes[k]) / length) <= box.half_size[static_cast<glm::length_t>(k)]))
            return false;
    }
    return true;
}

}  // namespace

tavik::Result<std::vector<CarLight>> read_car_lights(std::string_view text) {
    auto parsed = tavik::json::parse(text);
    if (!parsed) return parsed.error();
    const Array* list = parsed->as_array();
    if (list == nullptr) return tavik::Error("not a list");
    std::vector<CarLight> lights;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto light = read_light((*list)[i], i);
        // One bad light fails the whole list; no partial list is returned.
        if (!light) return light.error();
        lights.push_back(*light);
    }
    return lights;
}

glm::vec3 car_light_tint(const std::vector<CarLight>& lights, glm::vec3 position) {
    // The tint starts at white, so lights add to the car's own colour. A light of colour (255, 0,
    // 0) with a share of 0.75 gives (1.75, 1, 1).
    glm::vec3 tint{1.0f};
    float shade = 1.0f;
    for (const CarLight& light : lights) {
        if (light.kind == shadow_box) {
            // The shade is set, not multiplied, so overlapping boxes still leave 0.5.
            if (in_box(light, position)) shade = shadow_factor;
        } else if (light.kind <= 3) {
            // Each light held to the brightest keeps the sum finite.
            tint += glm::clamp(light_share(light, position) * (light.color / 255.0f), glm::vec3(-brightest),
                               glm::vec3(brightest));
        }
    }
    // The clamp comes before the shade, so a car inside a box reaches at most 1 in a channel. The
    // lower bound matters because a colour may be negative and take light away.
    return glm::clamp(tint, glm::vec3(0.0f), glm::vec3(brightest)) * shade;
}

void CarLights::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    std::vector<tavik::NodeItem> roots;
    {
        auto access = engine.scene(scene_id);
        if (!access) return;
        // The root handles are copied out so that the access to the scene ends before the nodes
        // are walked and the text is parsed.
        roots = (*access)->nodes;
    }
    std::string text;
    bool found = false;
    app::walk_nodes(roots, [&](const tavik::NodeItem& node) {
        // The first level node that matches decides; the walk still visits the rest but ignores
        // them.
        if (found) return;
        auto locked = node.read();
        if (!app::is_level_with_lights(*locked)) return;
        found = true;
        if (const std::string* value = app::get_str(locked->extras, lights_key)) text = *value;
    });
    if (!found) return;
    auto lights = read_car_lights(text);
    if (!lights) {
        tavik::log_warning(log_target, "the car lights are skipped - {}", lights.error().to_string());
        return;
    }
    // A scene without lights gets no entry, so `update` never looks for cars in it.
    if (lights->empty()) return;
    levels.push_back({scene_id, std::move(*lights)});
}

void CarLights::update(tavik::Engine& engine) {
    for (const Level& level : levels) {
        std::vector<tavik::NodeItem> cars;
        {
            // Cars are only collected while the scene is accessed; their materials are edited
            // after this block has closed.
            auto access = engine.scene(level.scene_id);
            if (!access || !(*access)->active) continue;
            app::walk_nodes((*access)->nodes, [&](const tavik::NodeItem& node) { app::collect_car_nodes(node, cars); });
        }
        for (const tavik::NodeItem& car : cars) {
            // One tint, taken at the car node's world position, serves all of its parts, so a long
            // car is not lit differently along its length.
            const glm::vec3 tint = car_light_tint(level.lights, glm::vec3(car.read()->world_transform()[3]));
            app::walk_nodes({car}, [&](const tavik::NodeItem& part) {
                const std::uint32_t id = part.read()->id;
                // A material is sent again only when its tint changes.
                if (const auto known = untinted.find(id); known != untinted.end() && known->second.tint == tint) return;
                app::edit_material(part, [&](tavik::MaterialData& material) {
                    // `try_emplace` stores the node's colour on the first edit only. On later
                    // edits `material.base_color` is already tinted, and keeping that instead
                    // would multiply tint upon tint.
                    auto [entry, added] = untinted.try_emplace(id, Untinted{level.scene_id, part, material.base_color});
                    entry->second.tint = tint;
                    material.base_color = entry->second.base_color * tint;
                });
            });
        }
    }
}

// Nothing is written back to the materials here; the scene's entries are just dropped, along with
// the node handles they hold.
void CarLights::scene_unloaded(std::uint32_t scene_id) {
    std::erase_if(levels, [&](const Level& level) { return level.scene_id == scene_id; });
    std::erase_if(untinted, [&](const auto& entry) { return entry.second.scene_id == scene_id; });
}

void CarLights::stop(tavik::Engine& /*engine*/) {
    // The colours must be written back before the map is cleared, since it holds the only copy
    // kept here.
    for (const auto& item : untinted) {
        const Untinted& entry = item.second;
        app::edit_material(entry.node, [&](tavik::MaterialData& material) { material.base_color = entry.base_color; });
    }
    untinted.clear();
    levels.clear();
}

}  // namespace tavik_quil::objects
