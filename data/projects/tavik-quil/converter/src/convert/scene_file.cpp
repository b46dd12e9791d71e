/*
 * Builds one level's scene as a JSON document in memory and merges it into the scene file that is
 * already there. The converter's parts are first taken out of the loaded document by their uuids
 * and then added afresh, so converting a level again does not pile up copies. Objects, sounds,
 * controllers, cameras and lights go through that document one after the other, and it is written
 * to disk after the last of them. The project file is touched only once the scene has been
 * written.
 */
#include "convert/scene_file.hpp"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "convert/level_music.hpp"
#include "convert/project_file.hpp"
#include "convert/scene_blocks.hpp"
#include "convert/scene_lists.hpp"
#include "convert/scene_sounds.hpp"
#include "core/extras_keys.hpp"
#include "core/json_out.hpp"
#include "core/legacy_content.hpp"
#include "core/text.hpp"
#include "helper/json/file.hpp"
#include "helper/json/parse.hpp"
#include "helper/utf8.hpp"
#include "state/project/object_options.hpp"
#include "state/project/scene_file.hpp"
#include "state/project/scene_records.hpp"

namespace dravon_converter {

namespace json = tavik::json;
namespace object_keys = tavik::scene_object_keys;
namespace node_keys = tavik::node_settings_keys;
namespace file_keys = tavik::scene_file_keys;

namespace {

// The null entry is a placeholder, not an end mark: write_scene walks the whole array and puts the
// clockwork engine's sound name in its place. Other code that walks this array must test for null
// before it makes a string of an entry.
constexpr const char* frontend_sounds[] = {
    "menunext", "menuprev",  "menuupdown", "menuleftright", "boxslide", "tvstatic",
    nullptr,  // the clockwork cars' engine, from the legacy content
    "skid_normal", "scrape", "hit1", "hit2",
};

// One number for all three axes: 0.0 gives [0, 0, 0] for position and rotation, 1.0 gives [1, 1,
// 1] for scale.
json::Value unit_transform_array(double value) { return json::Array{value, value, value}; }

// Sets the neutral transform: no offset, no rotation, scale 1. Keys already present are set again,
// so call it before giving an object a placement of its own.
void add_transform(json::Object& object) {
    object.set(object_keys::position, unit_transform_array(0.0));
    object.set(object_keys::rotation, unit_transform_array(0.0));
    object.set(object_keys::scale, unit_transform_array(1.0));
}

// Object options holding only these node settings; the others keep their defaults.
json::Object options_with_settings(json::Object settings) {
    return json::Object{{tavik::object_options_keys::settings, std::move(settings)}};
}

// A group is a plain node without a source: empty options, a neutral transform and the members
// under its objects key. The members are moved in, so the caller's array must not be read for its
// contents afterwards.
json::Value group(const std::string& uuid, const char* name, json::Array members) {
    json::Object object{{object_keys::uuid, uuid}, {object_keys::name, name}, {object_keys::options, json::Object{}}};
    add_transform(object);
    object.set(object_keys::objects, std::move(members));
    return object;
}

// The document to merge into: a new one when the file is missing; an error for
// anything else that keeps it from being read as a JSON object.
bool set_up_in_editor(const json::Value& controller, const std::string& car_uuid) {
    // A controller counts as set up by hand only when all three hold: the type is
    // VehicleController, the node is this level's car, and frame is present and not null. A record
    // without a frame is treated as replaceable.
    const std::string* type = json_out::string_member(controller, "type");
    const std::string* node = json_out::string_member(controller, "node");
    const json::Value* frame = json_out::member(controller, "frame");
    return type != nullptr && *type == "VehicleController" && node != nullptr && *node == car_uuid &&
           frame != nullptr && !frame->is_null();
}

// std::unique only drops equal neighbours, so the sort has to come first: hit2, hit1, hit2 becomes
// hit1, hit2.
std::vector<std::string> sorted_distinct(std::vector<std::string> names) {
    std::stable_sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

namespace scene {

tavik::Result<json::Object> load_scene_document(const std::filesystem::path& path, const std::string& name,
                                                const Reporter& reporter) {
    const std::string shown = text::path_text(path);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // This test stands before the one on ec because a missing file can set ec as well. In the
    // other order a first conversion would end in an error instead of starting with a new document
    // that holds just the name.
    if (status.type() == std::filesystem::file_type::not_found) return json::Object{{file_keys::name, name}};
    if (ec) return tavik::Error(ec.message()).context(fmt::format("{} can not be read - not touched", shown));
    reporter.file_read(path);
    auto content = json::read_text_file(path);
    if (!content) return content.error();
    auto document = json::parse(*content);
    if (!document) return document.error().context(fmt::format("{} is no valid scene - not touched", shown));
    // Valid JSON can still be an array or a number at the top. Nothing could be merged into that,
    // so it is refused here, before the move below dereferences the object.
    if (document->as_object() == nullptr) return tavik::Error(fmt::format("{} is no json object - not touched", shown));
    return std::move(*document->as_object());
}

std::optional<json::Value> read_project_scene(const std::filesystem::path& project_dir, std::string_view scene_name) {
    auto document = json::read_file(project_dir / fmt::format("{}.scene", scene_name));
    if (!document) return std::nullopt;
    return std::move(*document);
}

}  // namespace scene

// Takes the input by value because its arrays and extras are moved into the document piece by
// piece. Returns early when loading or writing fails; a failed project update is returned too, but
// by then the scene file is already on disk.
tavik::Status write_scene(LevelScene input, const ConvertSettings& settings, const Reporter& reporter) {
    const std::string level = tavik::utf8::to_lower(input.level);
    const std::string scene_name = tavik::utf8::to_lower(input.scene);
    const std::string file_name = fmt::format("{}.scene", scene_name);
    const auto path = settings.project_dir / file_name;
    // The uuids come from the level folder, while the file name comes from the scene name. Both
    // are lower-cased first, so a different spelling of the folder still finds the objects of an
    // earlier run.
    const auto uuids = scene::ConverterUuids::of_level(level);
    const std::string camera_uuid = fmt::format("dravon-{}-camera", level);
    const std::string sun_uuid = fmt::format("dravon-{}-sun", level);
    // The counts, sound names and sky names are collected here because the arrays are moved away
    // further down. Read later, the counts in the report could be wrong and the sounds of the
    // objects would be lost.
    const std::size_t instance_count = input.instances.size();
    const std::size_t object_count = input.objects.size();
    const std::vector<std::string> object_sounds = scene::sound_names_in_extras(input.objects);
    const std::vector<std::string> sky_names = scene::object_names(input.sky);

    // Exactly one mesh carries the collision. With a separate collision model the visible level
    // gets collision false and the hidden one true; without it the visible level gets true. The
    // camera collides with the visible mesh in both cases.
    json::Object level_object{
        {object_keys::source, scene::project_relative_path(settings.project_dir, input.level_model)},
        {object_keys::uuid, uuids.level()},
        {object_keys::name, level},
        {object_keys::options, options_with_settings({{node_keys::collision, !input.collision_model.has_value()},
                                                      {node_keys::camera_collision, true}})},
        {object_keys::tags, json::Array{dravon_extras::level}},
        {object_keys::extras, std::move(input.extras)},
    };
    add_transform(level_object);
    std::optional<json::Object> collision_object;
    if (input.collision_model) {
        collision_object = json::Object{
            {object_keys::source, scene::project_relative_path(settings.project_dir, *input.collision_model)},
            {object_keys::uuid, uuids.uuids[5]},
            {object_keys::name, "collision"},
            {object_keys::options, options_with_settings({{node_keys::visible, false},
                                                          {node_keys::pickable, false},
                                                          {node_keys::collision, true},
                                                          {node_keys::camera_collision, false}})},
            {object_keys::tags, json::Array{"dravon_collision"}},
        };
        add_transform(*collision_object);
    }

    // Loading comes before any change to the document, and its error ends the conversion here, so
    // a scene that can't be parsed is not overwritten by a fresh one.
    auto loaded = scene::load_scene_document(path, scene_name, reporter);
    if (!loaded) return loaded.error();
    json::Object document = std::move(*loaded);

    scene::physics_settings_json(document, settings.scale, false, reporter);

    json::Array old_objects = scene::take_array(document, file_keys::objects);
    const std::size_t replaced = old_objects.size();
    // The set holds all seven uuids whatever this run delivers. A car, a collision mesh or a sky
    // from an earlier run therefore disappears even when the new input has none. With 12 old
    // objects of which 5 are foreign, 7 count as replaced.
    json::Array kept = scene::drop_converter_objects(std::move(old_objects), uuids);
    const std::size_t replaced_count = replaced - kept.size();

    // The array is built in a fixed order: level, collision, the two groups, start car, sky, and
    // last the foreign objects in their old order.
    json::Array objects;
    objects.push_back(std::move(level_object));
    if (collision_object) objects.push_back(std::move(*collision_object));
    objects.push_back(group(uuids.instances(), "instances", std::move(input.instances)));
    objects.push_back(group(uuids.objects(), "objects", std::move(input.objects)));

    music::level_music_sounds(document, settings, input.level_info, reporter);

    // The car object is copied, not moved; its name and controller are still read further down.
    if (input.start_car) objects.push_back(input.start_car->object);

    std::vector<std::string> sound_names;
    if (input.start_car) {
        // The start car's own name stands in the list as a sound name next to the opponents'
        // engine sounds. level_sound_entries then adds the skid, scrape and hit sounds.
        std::vector<std::string> cars{input.start_car->name};
        cars.insert(cars.end(), settings.opponent_engine_sounds.begin(), settings.opponent_engine_sounds.end());
        sound_names = sounds::level_sound_entries(cars);
        for (const char* fixed : {"countdown", "pickup", "pickgen"}) sound_names.emplace_back(fixed);
    }
    // Sounds of the placed objects are added with or without a start car. Duplicates may arise
    // here and in the menu block, for example skid_normal from both a car and the menu;
    // sorted_distinct removes them before the list is written.
    sound_names.insert(sound_names.end(), object_sounds.begin(), object_sounds.end());
    if (level == "frontend") {
        std::vector<std::string> menu;
        for (const char* name : frontend_sounds) {
            menu.emplace_back(name != nullptr ? std::string(name) : std::string(legacy_content::clockwork_engine_sound));
        }
        sound_names.insert(sound_names.end(), menu.begin(), menu.end());
        reporter.info(fmt::format("  sounds: the menu and the clockwork cars ({})", fmt::join(menu, ", ")));
    }
    sounds::add_scene_sound_objects(document, settings, sorted_distinct(std::move(sound_names)), reporter);
    if (input.start_car) {
        reporter.info_str("  sounds: the loops of the start car and the opponents + skid, scrape, hit1 / hit2, "
                          "countdown, pickup, pickgen in the scene sound list");
    }
    if (!object_sounds.empty()) {
        reporter.info(fmt::format("  sounds: {} of the 3D sound objects and moving objects in the scene sound list",
                                  sorted_distinct(object_sounds).size()));
    }

    // The elements are moved out of kept, but the array keeps its length, so kept.size() below
    // still gives the number of foreign objects.
    for (auto& sky : input.sky) objects.push_back(std::move(sky));
    for (auto& other : kept) objects.push_back(std::move(other));
    const std::size_t kept_count = kept.size();
    document.set(file_keys::objects, std::move(objects));

    // take_array removes the key from the document, so whatever is to survive has to be set again
    // below.
    json::Array controllers = scene::take_array(document, file_keys::controller);
    const bool editor_controller = std::any_of(controllers.begin(), controllers.end(), [&](const json::Value& c) {
        return set_up_in_editor(c, uuids.car());
    });
    // One controller set up in the editor is enough to leave the whole list as it is: nothing is
    // removed and the start car's controller is not added. Otherwise the old controllers of this
    // car go first, so that a repeated run does not leave two of them.
    if (editor_controller) {
        reporter.info_str("  vehicle controller: set up in the editor - kept");
    } else {
        scene::remove_vehicle_controllers_of_node(controllers, uuids.car());
        if (input.start_car && input.start_car->controller) controllers.push_back(*input.start_car->controller);
    }
    // An empty list is not written back, so the scene then has no controller key at all rather
    // than an empty array.
    if (!controllers.empty()) document.set(file_keys::controller, std::move(controllers));

    json::Array cameras = scene::take_array(document, file_keys::cameras);
    // The converter's own camera is taken out before the check for emptiness. Otherwise the camera
    // of the last run would pass for the user's own, and a changed start position would never
    // reach the scene.
    scene::remove_objects_by_uuid(cameras, camera_uuid);
    const bool own_camera = !cameras.empty();
    if (!own_camera) cameras.push_back(scene::fly_camera_json(camera_uuid, input.level_info));
    document.set(file_keys::cameras, std::move(cameras));

    json::Array lights = scene::take_array(document, file_keys::lights);
    const bool own_sun = scene::keep_or_add_sun(lights, sun_uuid);
    if (!lights.empty()) document.set(file_keys::lights, std::move(lights));

    reporter.info(own_camera ? std::string("  camera: the scene has its own - none added")
                             : fmt::format("  camera: fly camera behind the start position ({})", camera_uuid));
    reporter.info(own_sun ? std::string("  light: the scene has its own directional light - none added")
                          : fmt::format("  light: directional sun with shadows ({}) and the sky's light", sun_uuid));

    // The document is moved into the writer and must not be used after this line. The report below
    // draws only on values saved earlier.
    if (auto written = json_out::write_file(path, json::Value(std::move(document)), reporter); !written) return written;

    reporter.info(fmt::format("  objects: {} + instances ({}) + objects ({})",
                              input.collision_model ? "level (visible, camera collision) + collision (.ncp, hidden)"
                                                    : "level (collision from the visible mesh)",
                              instance_count, object_count));
    if (!sky_names.empty()) {
        reporter.info(fmt::format("  sky: {} (tags dravon_skybox / dravon_clouds)", fmt::join(sky_names, ", ")));
    }
    reporter.info_str("  tags: dravon_level \u00b7 dravon_instance + model name \u00b7 dravon_object + type (pickup, "
                      "water_ripples, 3d_sound, ...)");
    reporter.info(replaced_count > 0
                      ? fmt::format("  replaced the {} converter objects, kept {} other objects and everything else "
                                    "(cameras, lights, ...)",
                                    replaced_count, kept_count)
                      : std::string("  new scene"));
    reporter.file_written(path);

    // Registration comes last, so the project never gains an entry for a scene whose writing
    // failed.
    if (settings.add_to_project) return update_project_scenes(settings.project_dir, file_name, reporter);
    reporter.info_str("  not added to the .project (off)");
    return {};
}

}  // namespace dravon_converter
