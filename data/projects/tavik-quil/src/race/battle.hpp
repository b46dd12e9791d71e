#pragma once
// Battle tag: stars stand in the arena, the first car to touch one holds the
// star and the others take it by getting close (or, as a setting, by ramming
// the holder). Every car has 120 s of hold time that runs down only while it
// holds the star; the first to reach zero wins.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "race/lightning.hpp"
#include "race/racer.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil {

namespace battle {
inline constexpr double hold_seconds = 120.0;
inline constexpr float take_cooldown = 2.0f;
inline constexpr float take_distance = 3.84f;
inline constexpr float arc_reach = 5.12f;
inline constexpr float notice_seconds = 2.0f;
inline constexpr const char* log_target = "tavik_quil::battle";
inline constexpr const char* pickup_sound = "pickup";
}  // namespace battle

enum class StarState : std::uint32_t { Out = 0, Rising = 1, Taken = 2 };

struct BattleStar {
    tavik::TransformationData transform;  // as it was when the battle started
    StarState state = StarState::Out;
    float progress = 0.0f;
    tavik::NodeItem node;
    glm::vec3 home{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 rise{0.0f};
    bool visible = true;
};

struct FleeTarget {
    bool active = false;
    std::size_t point = 0;
    float time = 0.0f;
};

struct BattleSound {
    std::string name;
    bool positioned = false;
    glm::vec3 position{0.0f};
};

struct StarPointer {
    float angle = 0.0f;     // radians, 0 straight ahead, +π/2 to the right
    float distance = 0.0f;  // metres, on the ground plane
};

struct Battle {
    std::optional<std::size_t> holder;
    std::optional<std::size_t> carried_star;
    std::vector<double> times;
    std::vector<float> cooldowns;
    std::vector<BattleStar> stars;
    std::vector<glm::vec3> arena_points;
    std::vector<FleeTarget> targets;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> velocities;
    std::vector<BattleSound> sounds;
    std::optional<std::string> notice;
    float notice_time = 0.0f;
    bool arc_on = false;
    glm::vec3 arc_from{0.0f};
    glm::vec3 arc_to{0.0f};
    // The arc drawn between them, made by the game once the arena is up;
    // `arc_set_up` once it tried (a model that fails to load leaves no arc).
    std::optional<lightning::Lightning> arc;
    bool arc_set_up = false;
    std::uint32_t rng = 0;  // 0: seeded from the clock on the first draw
    bool one_star = false;
    bool contact = false;

    // Builds the battle on the scene's star and arena-point objects; `points`
    // are the start slots' positions.
    static Battle start(const tavik::Scene& scene, const std::vector<glm::vec3>& points, bool one_star, bool contact,
                        std::uint32_t seed = 0);

    // Grows every per-racer list to n entries; lists never shrink.
    void resize_car_timers(std::size_t n);
    // One frame; `running` after the countdown, `race_time` goes into a winner's finish time.
    void update(const tavik::Scene& scene, std::vector<Racer>& racers, bool running, double race_time, float dt);
    // Racer n holds the star; `taken` when it took it from `from`.
    void give_star(const std::vector<Racer>& racers, std::size_t n, bool taken, std::size_t from);
    // Where bot i drives; none before it has a position.
    std::optional<glm::vec3> bot_target(std::size_t i, float dt);
    glm::vec3 flee_point(std::size_t i, float dt);
    // For player i's HUD: the angle and distance to the star, or none.
    std::optional<StarPointer> star_pointer(std::size_t i, const std::vector<Racer>& racers) const;
    // A fresh start on the same field.
    void reset_timers();
    // Every star node back as it was before the battle, and no arc drawn.
    void reset_state();

private:
    void lay_out_stars();
    void pick_up(const tavik::Scene& scene, const std::vector<Racer>& racers);
    std::optional<std::size_t> close_taker(const tavik::Scene& scene, const std::vector<Racer>& racers) const;
    std::optional<std::size_t> contact_taker(const tavik::Scene& scene, const std::vector<Racer>& racers) const;
    void update_arc(const tavik::Scene& scene, float dt);
    bool may_take(const std::vector<Racer>& racers, std::size_t i) const;
};

namespace battle {

// Shows or hides the star at `position`, its start scale times max(size, 0.001).
void place_star(const BattleStar& star, bool visible, float size, const glm::vec3& position);
// No fixed, solid collider between the two points, both raised by 0.2.
bool has_free_line(const tavik::Scene& scene, const glm::vec3& a, const glm::vec3& b);
// Racer indices in standings order: finished by finish time, then the rest
// by hold time left (a missing entry counts 120 s).
std::vector<std::size_t> sorted_car_order(const std::vector<Racer>& racers, const Battle& battle);

}  // namespace battle

}  // namespace tavik_quil
