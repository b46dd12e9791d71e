#pragma once
// The level objects whose model carries its own animation (planes, copters,
// fire-breathers, horses, trains, sprinklers, sliders): set-up finds the
// moving part of each, reads its parameters and gives it its sounds as an
// entry of the object sounds, and each copter a wandering object in its
// flight box; the tear-down stops the animations and sounds and puts the
// copters back where they were.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "level/level_contents.hpp"
#include "objects/object_sounds.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::objects {

// The number the object kinds are known by; 255 for none.
inline constexpr std::uint8_t no_object_type = 255;

struct AnimatedPart {
    tavik::NodeItem object;
    tavik::NodeItem part;  // the moving part, found by name below the object
    std::uint32_t scene_id = 0;
    std::uint8_t object_type = no_object_type;
    float scale = 0.01f;
    float phase = 0.0f;
    float ratchet = 0.0f;
};

// The box a copter flies in, world units.
struct FlightBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

struct Copter {
    tavik::NodeItem node;  // the copter moves as a whole
    std::uint32_t scene_id = 0;
    std::optional<tavik::TransformationData> saved;  // written back at the tear-down
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float scale = 0.01f;
    FlightBox box;
};

struct PartPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class Animated final : public LevelContents {
public:
    // The objects' sounds go to `sounds`, which drops and stops them itself.
    explicit Animated(ObjectSounds& sounds) : sounds_(sounds) {}

    // Adds the scene's objects tagged dravon_animated; their sounds become
    // entries of the object sounds, the copters its wandering objects.
    void scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) override;
    // Drops the records of that scene; its nodes are gone.
    void scene_unloaded(std::uint32_t scene_id) override;
    // Stops the animations, puts each copter's transformation back and empties the lists.
    void stop(tavik::Engine& engine) override;

    // The pose a phase of the way (0 to 1) from `from` to `to`: position by
    // linear interpolation, rotation by slerp (see animated::slerp).
    static PartPose pose_at(const PartPose& from, const PartPose& to, float phase);

    // The moving part's world pose as the object's running animations place it
    // now: for the part and each node between it and `object`, the two keys of
    // the channel that moves it around its clip's time, joined by pose_at with
    // the key factor as phase; a node that no running channel moves keeps its
    // own transformation. None when the part is no longer below the object.
    static std::optional<PartPose> part_pose(const tavik::NodeItem& object, const tavik::NodeItem& part);

    std::vector<AnimatedPart> parts;
    std::vector<Copter> copters;

private:
    ObjectSounds& sounds_;
};

// The trains' whistles listen for every car of the scene (tagged dravon_car)
// as it stands now: taken again once a race's cars are spawned, and when they go.
void hear_level_cars(tavik::Engine& engine, std::uint32_t scene_id, ObjectSounds& sounds);

namespace animated {

// Spherical interpolation of unit quaternions along the arc they span (a
// negative dot product keeps the longer arc). Opposite quaternions stand for
// the same rotation and span no one arc: they give `from`.
glm::quat slerp(const glm::quat& from, const glm::quat& to, float t);

// The part name an animated kind moves; none for a copter (its node moves)
// and for kinds that are not animated.
std::optional<std::string_view> part_name(std::uint8_t object_type);

}  // namespace animated

}  // namespace tavik_quil::objects
