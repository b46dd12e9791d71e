/*
 * Finds the objects and water boxes of a scene that need sounds, loads their samples, and then
 * runs the four sound parts each frame. A scene must have passed the set-up before its contacts
 * are turned into knocks. Sounds are first queued while a scene is being read and played once its
 * handle is released. The sets of cars in water and on rough ground carry over from one frame to
 * the next.
 */
#include "cars/car_sounds.hpp"

#include <map>
#include <utility>
#include <vector>

#include "cars/sound_loader.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/level_scan.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::cars {

namespace {

constexpr std::string_view log_target = "tavik_quil::sounds";
constexpr float distance_scale = 6.0f;

struct SceneScan {
    std::vector<std::pair<tavik::NodeItem, std::size_t>> hit_objects;  // node, table row
    std::vector<WaterBox> water_boxes;
};

SceneScan scan_scene(const tavik::Scene& scene) {
    SceneScan scan;
    app::walk_nodes(scene.nodes, [&](const tavik::NodeItem& node) {
        std::optional<ObjectType> type;
        std::int64_t number = 0;
        bool physics = false;
        {
            // The guard covers only the reads of tags and extras; it is gone before the node is
            // handed on to measure a water box.
            auto locked = node.read();
            type = app::object_type_of(*locked);
            if (!type) return;
            number = *app::get_i64(locked->extras, dravon_extras::object_type);
            physics = locked->tags.contains(dravon_extras::physics);
        }
        if (*type == ObjectType::WaterBox) {
            scan.water_boxes.push_back(water_box_of(node, scene.id));
            return;
        }
        const std::optional<std::size_t> row = hit_sound_row(number);
        // Both are needed: a row in the sound table and the physics tag. An object without the tag
        // stays silent.
        if (row && physics) scan.hit_objects.emplace_back(node, *row);
    });
    return scan;
}

void play_all(tavik::Engine& engine, const std::vector<QueuedSound>& queue) {
    for (const QueuedSound& sound : queue) engine.play_sound_at(sound.source, sound.position, sound.play, distance_scale);
}

std::vector<std::uint32_t> active_scene_ids(tavik::Engine& engine) {
    std::vector<std::uint32_t> ids;
    for (const tavik::SceneInfo& info : engine.scenes())
        if (info.active) ids.push_back(info.id);
    return ids;
}

}  // namespace

void CarSounds::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    setup(engine, scene_id, app::assets_folder(engine));
}

void CarSounds::setup(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder) {
    // The insert reports whether the id was new, so a repeated call for the same scene ends here
    // and cannot register its objects twice.
    if (!set_up_scenes.insert(scene_id).second) return;
    SceneScan scan;
    {
        // The scene handle lives only in this block; the samples below are loaded through the
        // engine without it.
        auto scene = engine.scene(scene_id);
        if (!scene) return;
        scan = scan_scene(**scene);
    }
    std::map<std::size_t, tavik::SoundSourceItem> sources;
    for (const auto& [node, row] : scan.hit_objects)
        if (!sources.contains(row))
            sources[row] = sounds::load_sound(engine, assets_folder, std::string(hit_sound_table[row].sound));
    if (!scan.water_boxes.empty() && !splash.source) splash.source = sounds::load_sound(engine, assets_folder, "splash");
    if (!squeal.loaded()) {
        tavik::SoundSourceItem normal = sounds::load_sound(engine, assets_folder, "skid_normal");
        tavik::SoundSourceItem rough = sounds::load_sound(engine, assets_folder, "skid_rough");
        // The pair is stored only when both samples loaded; otherwise neither is kept, and the
        // next scene's set-up tries again.
        if (normal && rough) {
            squeal.normal = std::move(normal);
            squeal.rough = std::move(rough);
        }
    }
    if (auto scene = engine.scene(scene_id)) {
        for (const auto& [node, row] : scan.hit_objects)
            if (const tavik::SoundSourceItem& source = sources[row])
                hits.add(**scene, node, hit_sound_table[row], source);
    }
    tavik::log_info(log_target, "sounds: {} physics objects with hit sounds, {} water boxes", scan.hit_objects.size(),
                    scan.water_boxes.size());
    splash.water_boxes.insert(splash.water_boxes.end(), scan.water_boxes.begin(), scan.water_boxes.end());
}

void CarSounds::add_hit_object(tavik::Engine& engine, std::uint32_t scene_id, const std::string& assets_folder,
                               const tavik::NodeItem& node) {
    std::optional<std::size_t> row;
    {
        auto locked = node.read();
        if (const std::int64_t* number = app::get_i64(locked->extras, dravon_extras::object_type))
            row = hit_sound_row(*number);
    }
    // Tests that the scene exists before paying for a load, without keeping the handle; it is
    // fetched anew afterwards.
    if (!row || !engine.scene(scene_id)) return;
    const tavik::SoundSourceItem source =
        sounds::load_sound(engine, assets_folder, std::string(hit_sound_table[*row].sound));
    if (!source) return;
    if (auto scene = engine.scene(scene_id)) hits.add(**scene, node, hit_sound_table[*row], source);
}

void CarSounds::update(tavik::Engine& engine, const std::string& assets_folder, const tavik::NodeItem& servo_car,
                       float dt) {
    // Counts paused frames too, since it comes before the pause test.
    ++update_count;
    if (engine.paused()) return;
    const std::vector<std::uint32_t> active = active_scene_ids(engine);

    std::vector<QueuedSound> queue;
    for (std::uint32_t id : active) {
        if (!set_up_scenes.contains(id)) continue;
        auto scene = engine.scene(id);
        if (scene && (*scene)->physics_world) hits.collect((*scene)->physics_world->contacts(), update_count, queue);
    }
    play_all(engine, queue);

    if (splash.source) {
        queue.clear();
        std::set<std::uint32_t> inside;
        for (std::uint32_t id : active)
            if (auto scene = engine.scene(id)) splash.collect(**scene, inside, queue);
        // Replaced only after all active scenes were collected, so during the collection the
        // member still holds the cars of the previous frame.
        splash.cars_in_water = std::move(inside);
        play_all(engine, queue);
    }

    if (squeal.loaded()) {
        std::set<std::uint32_t> rough;
        for (std::uint32_t id : active)
            if (auto scene = engine.scene(id)) squeal.follow(**scene, rough);
        squeal.cars_on_rough = std::move(rough);
    }

    servo.follow(engine, assets_folder, servo_car);
    if (!servo.servo) return;
    // The id comes from the car the servo holds after following, not from the argument.
    const std::uint32_t servo_car_id = servo.servo->car.read()->id;
    servo.step(steering_of(engine, servo_car_id), dt);
}

void CarSounds::scene_unloaded(std::uint32_t scene_id) {
    // Forgetting the id is what lets a reload pass the set-up again. Loaded splash and squeal
    // samples are kept for other scenes.
    set_up_scenes.erase(scene_id);
    hits.scene_unloaded(scene_id);
    std::erase_if(splash.water_boxes, [&](const WaterBox& box) { return box.scene_id == scene_id; });
}

void CarSounds::stop(tavik::Engine& engine) {
    servo.stop();
    // Has to precede the reset below, which discards the records it works on.
    hits.clear(engine);
    // The counter survives the reset, so the numbers passed to the hit collection keep rising
    // across a stop.
    const std::uint64_t updates = update_count;
    *this = CarSounds{};
    update_count = updates;
}

}  // namespace tavik_quil::cars
