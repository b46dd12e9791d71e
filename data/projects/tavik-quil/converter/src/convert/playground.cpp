// The physics test scene: the power-up test scene without its level model, the
// start car on the showroom floor, and in front of it a grid of physics objects
// taken from the converted level scenes (up to four of each of eleven types).

#include "convert/converter.hpp"

#include <fmt/format.h>

#include "core/extras_keys.hpp"
#include "core/json_out.hpp"
#include "core/legacy_content.hpp"
#include "convert/scene_file.hpp"
#include "convert/scene_lists.hpp"
#include "helper/utf8.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter::playground {

namespace json = tavik::json;
namespace file_keys = tavik::scene_file_keys;
namespace object_keys = tavik::scene_object_keys;

namespace {

// The order is the row order: the first type stands in the row nearest the start car, the last one
// farthest away.
constexpr std::int64_t grid_types[] = {57, 58, 59, 66, 67, 7, 1, 15, 43, 52, 36};
constexpr std::size_t per_row = 4;
constexpr std::string_view scene_name = legacy_content::physics_test_scene;

// The "objects" array of the first entry named "objects", or null.
json::Value* object_group(json::Value& document) {
    json::Value* objects = document.as_object() != nullptr ? document.as_object()->find(file_keys::objects) : nullptr;
    json::Array* list = objects != nullptr ? objects->as_array() : nullptr;
    if (list == nullptr) return nullptr;
    for (json::Value& entry : *list) {
        const std::string* name = json_out::string_member(entry, object_keys::name);
        // The result is the entry itself and points into `document`, so it must not be used once
        // the document's "objects" list has been replaced.
        if (name != nullptr && *name == "objects") return &entry;
    }
    return nullptr;
}

// A copy of the group's members. A scene without the group, or whose group has no array, gives an
// empty list, so it adds nothing to the grid and does not stop the build.
json::Array group_members(json::Value& document) {
    json::Value* group = object_group(document);
    const json::Value* members = group != nullptr ? json_out::member(*group, object_keys::objects) : nullptr;
    const json::Array* list = members != nullptr ? members->as_array() : nullptr;
    return list != nullptr ? *list : json::Array{};
}

// Turns the loaded test scene into the playground in memory and writes it under the new name; the
// test scene's own file is only read. The result is the number of grid objects, which may be 0. A
// missing test or cars scene is an error, while a missing level scene is only passed over.
tavik::Result<std::size_t> build(const ConvertSettings& settings, const std::vector<std::string>& levels,
                                 const Reporter& reporter) {
    const std::string test_level = tavik::utf8::to_lower(legacy_content::powerup_test_level);
    auto test = scene::read_project_scene(settings.project_dir, std::string(legacy_content::powerup_test_scene));
    if (!test) return tavik::Error("powerup_test.scene missing - convert " + std::string(legacy_content::powerup_test_level));
    auto cars = scene::read_project_scene(settings.project_dir, "cars");
    if (!cars) return tavik::Error("cars.scene missing - convert the cars");
    if (test->as_object() == nullptr) return tavik::Error("no object group in powerup_test.scene");

    json::Object& document = *test->as_object();
    document.set(file_keys::name, scene_name);
    // The physics of the cars scene replaces that of the test level. Without one, null is written,
    // so the test level's settings do not stay behind.
    const json::Value* cars_physics = json_out::member(*cars, file_keys::physics);
    document.set(file_keys::physics, cars_physics != nullptr ? *cars_physics : json::Value(nullptr));

    // Finding the group also proves that the document's "objects" is an array, which the lines
    // below dereference without a check of their own.
    json::Value* group = object_group(*test);
    if (group == nullptr) return tavik::Error("no object group in powerup_test.scene");

    const json::Value* test_objects = document.find(file_keys::objects);
    json::Array start_cars = scene::keep_tagged_objects(*test_objects->as_array(), dravon_extras::start_car);
    // The test level's sky stays round the playground, without it a black void: twice its size,
    // so that it holds the whole floor, which is larger than the arena.
    json::Array sky = scene::keep_tagged_objects(*test_objects->as_array(), dravon_extras::skybox);
    for (json::Value& entry : sky) entry.as_object()->set(object_keys::scale, json::Array{2.0, 2.0, 2.0});
    // The car goes to the origin, 0.05 above y = 0; the grid below is laid out from that point.
    for (json::Value& car : start_cars) car.as_object()->set(object_keys::position, json_out::vec3(0.0f, 0.05f, 0.0f));

    json::Array floor;
    if (const json::Value* car_objects = json_out::member(*cars, file_keys::objects); car_objects != nullptr && car_objects->as_array()) {
        for (const json::Value& o : *car_objects->as_array()) {
            const std::string* uuid = json_out::string_member(o, object_keys::uuid);
            // The floor is recognised by its fixed uuid alone. When no entry has it, the list
            // stays empty and the scene is still built.
            if (uuid != nullptr && *uuid == "dravon-cars-floor") floor.push_back(o);
        }
    }

    json::Array grid;
    for (std::size_t row = 0; row < std::size(grid_types); ++row) {
        const std::int64_t type = grid_types[row];
        // Filled across the levels in the order given, so one row can mix them: one object from
        // the first level and three from the second make a full row, and later levels are then not
        // read for this type.
        json::Array found;
        for (const std::string& level : levels) {
            const std::string name = tavik::utf8::to_lower(level);
            if (name == test_level) continue;
            auto level_scene = scene::read_project_scene(settings.project_dir, name);
            if (!level_scene) continue;
            scene::take_objects_of_type(found, group_members(*level_scene), type, per_row);
            if (found.size() >= per_row) break;
        }
        for (std::size_t column = 0; column < found.size(); ++column) {
            json::Value object = std::move(found[column]);
            json::Object& o = *object.as_object();
            // Columns 0 to 3 stand at x = -4.5, -1.5, 1.5 and 4.5, centred on the car. The 1.5 is
            // half of `per_row` - 1 and has to change with it. A shorter row is not centred again:
            // a single object stands at -4.5. Row 0 lies at z = -8, row 10 at z = -38.
            const float x = (static_cast<float>(column) - 1.5f) * 3.0f;
            const float z = -(static_cast<float>(row) * 3.0f + 8.0f);
            o.set(object_keys::position, json_out::vec3(x, 1.0f, z));
            // Each type has one row, so type and column together make the uuid unique within the
            // grid, even for objects that come from different levels.
            o.set(object_keys::uuid, fmt::format("dravon-{}-{}-{}", scene_name, type, column));
            const std::string* old_name = json_out::string_member(object, object_keys::name);
            // `old_name` points into the object being changed; the new name is complete before
            // set() replaces the old one.
            o.set(object_keys::name, fmt::format("{}_{}_{}", old_name != nullptr ? *old_name : std::string("object"), row, column));
            grid.push_back(std::move(object));
        }
    }
    // Counted here because `grid` is moved into the group below.
    const std::size_t placed = grid.size();

    // The copy keeps the group's other members and gets its own uuid and list. It has to be made
    // before the document's "objects" is replaced, since `group` points into that list.
    json::Value group_copy = *group;
    group_copy.as_object()->set(object_keys::uuid, fmt::format("dravon-{}-objects", scene_name));
    group_copy.as_object()->set(object_keys::objects, std::move(grid));

    // The new list holds only what is collected here; every other top-level entry of the test
    // scene, its level model included, is dropped by not being copied.
    json::Array objects = std::move(start_cars);
    for (auto& f : floor) objects.push_back(std::move(f));
    for (auto& s : sky) objects.push_back(std::move(s));
    objects.push_back(std::move(group_copy));
    document.set(file_keys::objects, std::move(objects));

    const auto path = settings.project_dir / fmt::format("{}.scene", scene_name);
    if (auto written = json_out::write_file(path, std::move(*test), reporter); !written) return written.error();
    return placed;
}

}  // namespace

}  // namespace dravon_converter::playground

namespace dravon_converter {

// Failures end here as a reported error and are not passed to the caller. The file is reported as
// written only after build() has succeeded.
void Converter::physics_test(const ConvertSettings& settings, const std::vector<std::string>& converted_levels,
                             const Reporter& reporter) {
    using playground::build;
    using playground::scene_name;
    auto placed = build(settings, converted_levels, reporter);
    if (!placed) {
        reporter.error(fmt::format("{}.scene: {}", scene_name, placed.error().to_string()));
        return;
    }
    reporter.info(fmt::format("  {}.scene: the showroom floor, the start car and {} physics objects of the levels",
                              scene_name, *placed));
    reporter.file_written(settings.project_dir / fmt::format("{}.scene", scene_name));
}

}  // namespace dravon_converter
