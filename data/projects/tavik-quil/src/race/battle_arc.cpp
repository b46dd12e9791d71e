// The battle's arc: once a battle's arena is up, the game loads the arc's
// beam model into the race scene and the battle draws its arc through it
// every frame. A model that fails to load is logged once and the battle goes
// on without an arc.
#include "race/battle_arc.hpp"

#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "race/field.hpp"

namespace tavik_quil::battle {

namespace {

// The glow of the battle's green arc.
constexpr glm::vec3 arc_colour{0.3f, 1.2f, 0.2f};

}  // namespace

void battle_arc_step(std::optional<RaceSession>& race, tavik::Engine& engine) {
    if (!race || !race->battle) return;
    set_up_arc(engine, *race, app::assets_folder(engine));
}

void set_up_arc(tavik::Engine& engine, RaceSession& race, const std::string& assets_folder) {
    if (!race.battle || race.battle->arc_set_up) return;
    {
        const std::optional<tavik::SceneAccess> scene = engine.scene(race.scene_id);
        if (!scene || (*scene)->load_state != tavik::Scene::Loaded) return;
    }
    Battle& battle = *race.battle;
    battle.arc_set_up = true;
    auto model = field::spawn_model(engine, race.scene_id, assets_folder + "/" + std::string(arc_model), "battle_arc");
    if (!model) {
        tavik::log_warning(log_target, "battle: {} - no arc (re-convert)", model.error().message());
        return;
    }
    battle.arc.emplace(*model, arc_colour);
}

}  // namespace tavik_quil::battle
