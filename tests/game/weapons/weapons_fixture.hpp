#pragma once
// Small races for the weapons tests: car nodes with a Transformation placed
// by hand, racers on them, and a scene with no controllers (so every car has
// the default box, 0.6 wide and long and 0.3 high).

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "race/session.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::testing {

inline tavik::NodeItem placed_node(const std::string& name, const glm::vec3& position) {
    tavik::NodeItem node = tavik::Node::create(name);
    auto item = tavik::ComponentItem::make_as<tavik::Transformation>("transformation", position, glm::vec3(0.0f),
                                                                     glm::vec3(1.0f));
    {
        auto locked = item.write();
        tavik::component::as<tavik::Transformation>(*locked)->update_matrix();
    }
    node.write()->add_component(item);
    return node;
}

inline void move_node(const tavik::NodeItem& node, const glm::vec3& position) {
    tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components);
    auto locked = item.write();
    auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
    transformation->data_mut().position = position;
    transformation->update_matrix();
}

inline tavik::TransformationData transform_of(const tavik::NodeItem& node) {
    tavik::ComponentItem item = tavik::component::find_transformation(node.read()->components);
    auto locked = item.read();
    return tavik::component::as<tavik::Transformation>(*locked)->data();
}

struct RaceFixture {
    // Appends a racer on a new car node at that place; answers its index.
    std::size_t add(RacerDriver driver, const glm::vec3& position, std::uint32_t place = 1) {
        const std::string name = "car" + std::to_string(race.racers.size());
        tavik::NodeItem car = placed_node(name, position);
        race.racers.emplace_back(car, std::move(driver), std::nullopt, 0);
        race.racers.back().name = name;
        race.racers.back().place = place;
        return race.racers.size() - 1;
    }

    RaceSession race = [] {
        RaceSession session;
        session.countdown = 0.0;
        return session;
    }();
    tavik::Scene scene{"level"};
};

}  // namespace tavik_quil::testing
