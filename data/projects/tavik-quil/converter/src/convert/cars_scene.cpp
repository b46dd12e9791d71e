// The showroom scene of every converted car (Converter::cars_scene): cars in
// rows of six on a gridded floor, merged into an existing cars.scene so that
// the user's objects and earlier runs' cars stay.
#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "convert/converter.hpp"
#include "convert/effects.hpp"
#include "convert/project_file.hpp"
#include "convert/scene_blocks.hpp"
#include "convert/scene_file.hpp"
#include "convert/scene_lists.hpp"
#include "convert/scene_sounds.hpp"
#include "convert/skybox.hpp"
#include "core/extras_keys.hpp"
#include "core/json_out.hpp"
#include "core/legacy_content.hpp"
#include "glb/png_codec.hpp"
#include "glb/write_glb.hpp"
#include "helper/utf8.hpp"
#include "state/project/scene_file.hpp"
#include "state/project/scene_records.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace dravon_converter {

namespace json = tavik::json;
namespace object_keys = tavik::scene_object_keys;
namespace file_keys = tavik::scene_file_keys;

namespace {

// The fixed uuids let a later run recognise what an earlier one added and replace it instead of
// piling up copies. Changing one would leave the old object in existing scenes as if the user had
// made it.
constexpr std::string_view floor_uuid = "dravon-cars-floor";
// The uuid that the sky's scene entry takes for the scene "cars".
constexpr std::string_view sky_uuid = "dravon-cars-skybox";
constexpr std::string_view camera_uuid = "dravon-cars-camera";
constexpr std::string_view sun_uuid = "dravon-cars-sun";
constexpr std::string_view sound_prefix = "dravon-sound-";
// The spacings are in metres between the cars' origins: columns run along x, rows along z.
constexpr std::size_t row_length = 6;
constexpr float column_spacing = 1.6f;
constexpr float row_spacing = 2.4f;
// The floor is twice this on each side, 240 m, and the sky box gets the same half size.
constexpr float floor_half_size = 120.0f;

// The uuid prefix decides, not the name or the tags, so a car stays recognised after those are
// edited. An object without a uuid counts as the user's.
bool is_converter_car(const json::Value& object) {
    const std::string* uuid = json_out::string_member(object, object_keys::uuid);
    return uuid != nullptr && uuid->starts_with(scene::car_uuid_prefix);
}

bool is_converter_object(const json::Value& object) {
    const std::string* uuid = json_out::string_member(object, object_keys::uuid);
    return is_converter_car(object) || (uuid != nullptr && (*uuid == floor_uuid || *uuid == sky_uuid));
}

// Builds the object of one car. The uuid comes from the car's key, so converting the same car
// again addresses the same object. The object's name is the key, while the display name goes to
// the extras. The x and z of 0 are placeholders that cars_scene overwrites; the ground offset in y
// is what stored_height reads back.
json::Value car_object(const ConvertSettings& settings, const ConvertedCar& car) {
    const std::string uuid = std::string(scene::car_uuid_prefix) + car.key;
    return json::Object{
        {object_keys::source, scene::project_relative_path(settings.project_dir, car.glb_path)},
        {object_keys::uuid, uuid},
        {object_keys::name, car.key},
        {object_keys::options, json::Object{{"settings", json::Object{{"collision", false}, {"camera_collision", false}}}}},
        {object_keys::tags, json::Array{dravon_extras::car, car.key}},
        {object_keys::extras, json::Object{{dravon_extras::car, car.key}, {dravon_extras::name, car.name}}},
        {object_keys::position, json::Array{0.0, json_out::number(car.ground_offset), 0.0}},
        {object_keys::rotation, json::Array{0.0, 0.0, 0.0}},
        {object_keys::scale, json::Array{1.0, 1.0, 1.0}},
        {tavik::scene_object_keys::components, sounds::car_sound_sources(uuid, sounds::car_engine_sound(car.key, car.car_class))},
    };
}

// The height a car stood at, kept when the cars are laid out again.
float stored_height(const json::Value& object) {
    const json::Value* position = json_out::member(object, object_keys::position);
    const json::Array* values = position != nullptr ? position->as_array() : nullptr;
    // A missing or short position, or a y that is no number, counts as height 0.
    if (values == nullptr || values->size() < 2) return 0.0f;
    return static_cast<float>((*values)[1].as_f64().value_or(0.0));
}

// One metre of floor: light tiles with a thin dark line every quarter metre and
// a thick one on the metre.
tavik::Result<std::vector<std::uint8_t>> floor_png() {
    texture::RgbaPicture picture = texture::RgbaPicture::filled(256, 256, {40, 42, 50, 255});
    // The picture starts dark and the light tiles are painted over it. At 256 pixels a metre, 64
    // pixels are a quarter metre: pixels 63 and 64 stay dark and form a line two pixels wide. At
    // the metre, pixels 252 to 255 and 0 to 3 of the next repeat join into one of eight.
    const auto light = [](std::uint32_t v) { return v % 256 >= 4 && v % 256 <= 251 && v % 64 >= 1 && v % 64 <= 62; };
    for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < 256; ++x) {
            if (!light(x) || !light(y)) continue;
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = 222;
            p[1] = 224;
            p[2] = 236;
        }
    }
    return texture::encode_png_rgb(picture);
}

// Writes a single textured quad centred on (xc, zc). The centre is built into the vertices, which
// is why floor_object leaves x and z at 0.
tavik::Status write_floor(float xc, float zc, const std::filesystem::path& path, const Reporter& reporter) {
    auto png = floor_png();
    if (!png) return png.error();
    glb::GlbBuilder glb;
    // The texture coordinates run far outside 0 to 1, so the sampler has to repeat the picture.
    const std::uint32_t texture = glb.add_png_texture(*png, "showroom_floor.png", glb::sampler_repeat);
    constexpr std::string_view unlit = "KHR_materials_unlit";
    glb.use_extension(unlit);
    glb.materials().emplace_back(json::Object{
        {"name", "showroom_floor"},
        {"pbrMetallicRoughness", json::Object{{"baseColorTexture", json::Object{{"index", texture}}},
                                              {"metallicFactor", 0.0},
                                              {"roughnessFactor", 1.0}}},
        {"extensions", json::Object{{unlit, json::Object{}}}},
    });
    // The material was just added at the end of the list, so its index is the size less one.
    const auto material = static_cast<std::uint32_t>(glb.materials().size() - 1);
    const float x0 = xc - floor_half_size;
    const float x1 = xc + floor_half_size;
    const float z0 = zc - floor_half_size;
    const float z1 = zc + floor_half_size;
    // The corners run (x0, z0), (x0, z1), (x1, z1), (x1, z0). With the indices below, both
    // triangles are counter-clockwise seen from above, which is the front side in glTF.
    const std::vector<float> positions = {x0, 0, z0, x0, 0, z1, x1, 0, z1, x1, 0, z0};
    const std::vector<float> normals = effects::up_normals(4);
    // World metres serve directly as texture coordinates, so one repeat covers one metre and the
    // thick lines fall on whole metres wherever the centre lies. With xc = 4, u runs from -116 to
    // 124, which is 240 repeats.
    const std::vector<float> uvs = {x0, z0, x0, z1, x1, z1, x1, z0};
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};
    json::Object attributes{{"POSITION", glb.add_float_accessor(positions, "VEC3", true)},
                            {"NORMAL", glb.add_float_accessor(normals, "VEC3", false)},
                            {"TEXCOORD_0", glb.add_float_accessor(uvs, "VEC2", false)}};
    const std::uint32_t index_accessor = glb.add_index_accessor(indices);
    const std::uint32_t mesh = glb.add_mesh(
        "showroom_floor",
        json::Array{json::Object{{"attributes", std::move(attributes)}, {"indices", index_accessor}, {"material", material}}});
    const std::uint32_t roots[] = {glb.add_node(json::Object{
        {"name", "showroom_floor"},
        {"mesh", mesh},
        {"extras", json::Object{{tavik::node_extras_keys::collision, false}, {tavik::node_extras_keys::camera_collision, false}}},
    })};
    if (!path.has_parent_path()) return tavik::Error("no cars folder");
    return glb::write_glb(glb, path, roots, reporter);
}

// The floor lies 2 mm below height 0, so that a surface at exactly 0 does not share its plane.
// Collision is off here as well as in the node extras that write_floor sets.
json::Value floor_object(const ConvertSettings& settings, const std::filesystem::path& path) {
    return json::Object{
        {object_keys::source, scene::project_relative_path(settings.project_dir, path)},
        {object_keys::uuid, floor_uuid},
        {object_keys::name, "showroom_floor"},
        {object_keys::options,
         json::Object{{"settings", json::Object{{"collision", false}, {"camera_collision", false}, {"pickable", false}}}}},
        {object_keys::position, json::Array{0.0, -0.002, 0.0}},
        {object_keys::rotation, json::Array{0.0, 0.0, 0.0}},
        {object_keys::scale, json::Array{1.0, 1.0, 1.0}},
    };
}

// The sound names the cars' components play ("dravon-sound-<name>").
std::vector<std::string> car_sound_names(const std::map<std::string, json::Value>& cars) {
    // "dravon-sound-motor" gives "motor"; sources without the prefix are passed over. Cars that
    // share a sound put its name in the list more than once.
    std::vector<std::string> names;
    for (const auto& [uuid, car] : cars) {
        const json::Value* components = json_out::member(car, tavik::scene_object_keys::components);
        if (components == nullptr || components->as_array() == nullptr) continue;
        for (const json::Value& component : *components->as_array()) {
            const json::Value* data = json_out::member(component, "sound_source");
            const std::string* source = data != nullptr ? data->as_string() : nullptr;
            if (source != nullptr && source->starts_with(sound_prefix)) names.push_back(source->substr(sound_prefix.size()));
        }
    }
    return names;
}

}  // namespace

// Rebuilds the converter's own part of the scene around what the file already holds: sort the old
// objects, merge in this run's cars, lay all cars out, then add floor, sky, camera and sun.
// Failing to load or to write the scene ends the run with an error, while a failed floor or sky is
// just reported and the scene is saved without it.
tavik::Status Converter::cars_scene(const ConvertSettings& settings, const std::vector<ConvertedCar>& cars,
                                    const Reporter& reporter) {
    reporter.send(ReportLine{"Cars scene", MessageKind::Title});
    const std::filesystem::path path = settings.project_dir / "cars.scene";
    auto loaded = scene::load_scene_document(path, "cars", reporter);
    if (!loaded) return loaded.error();
    json::Object document = std::move(loaded).value();
    scene::physics_settings_json(document, settings.scale, true, reporter);
    json::Array old_objects = scene::take_array(document, file_keys::objects);

    // Kept cars by uuid, so a car whose name was edited is still the one car.
    std::map<std::string, json::Value> by_uuid;
    json::Array others;
    for (json::Value& object : old_objects) {
        // Old objects go three ways: those of the user are kept in their order, named cars go into
        // the map, and the rest, such as the previous floor and sky, is dropped because it is made
        // anew below.
        if (!is_converter_object(object)) {
            others.push_back(std::move(object));
        } else if (is_converter_car(object) && json_out::string_member(object, object_keys::name) != nullptr) {
            by_uuid[*json_out::string_member(object, object_keys::uuid)] = std::move(object);
        }
    }
    for (const ConvertedCar& car : cars) {
        // A car of this run replaces its stored object completely, with edits made to it in the
        // scene; cars that are not part of this run keep theirs.
        by_uuid[std::string(scene::car_uuid_prefix) + car.key] = car_object(settings, car);
    }
    // The names come from the merged map, so kept cars have their sounds too. This has to happen
    // before the layout loop, which moves the cars out of the map.
    sounds::add_scene_sound_objects(document, settings, sounds::level_sound_entries(car_sound_names(by_uuid)), reporter);

    json::Array objects;
    std::size_t index = 0;
    for (auto& [uuid, car] : by_uuid) {
        // The map is sorted by uuid, so places follow the keys and not the order of conversion,
        // and a new car can shift the ones after it. Index 8 gives column 2, row 1: x = 3.2, z =
        // 2.4.
        const float x = static_cast<float>(index % row_length) * column_spacing;
        const float z = static_cast<float>(index / row_length) * row_spacing;
        // The height is read before the position is overwritten, so a car the user raised or
        // lowered keeps its y.
        const float y = stored_height(car);
        car.as_object()->set(object_keys::position, json::Array{json_out::number(x), json_out::number(y), json_out::number(z)});
        objects.push_back(std::move(car));
        ++index;
    }

    // The cars were moved out, but their map entries remain, so the size still counts them all.
    const std::size_t count = by_uuid.size();
    // Counting at least one car keeps the unsigned subtractions below from wrapping when there is
    // none; the centre is then (0, 0).
    const std::size_t columns = std::min(std::max<std::size_t>(count, 1), row_length);
    // The count less one keeps a full row from opening another: 6 cars end in row 0, 7 in row 1.
    // For 8 cars there are 6 columns and last row 1, so the centre is x = 4.0, z = 1.2.
    const std::size_t last_row = (std::max<std::size_t>(count, 1) - 1) / row_length;
    const float xc = static_cast<float>(columns - 1) * column_spacing * 0.5f;
    const float zc = static_cast<float>(last_row) * row_spacing * 0.5f;
    const std::filesystem::path floor_path = settings.assets_dir / "cars" / "showroom_floor.glb";
    if (auto floor = write_floor(xc, zc, floor_path, reporter); !floor) {
        reporter.error(fmt::format("  floor: {}", floor.error().to_string()));
    } else {
        reporter.info(fmt::format("  floor: {} m grid (lines every 0.25 m, thick every m)", 2.0f * floor_half_size));
        reporter.file_written(floor_path);
        // The object is added just when its file was written, so the scene does not point to a
        // floor that this run failed to make.
        objects.push_back(floor_object(settings, floor_path));
    }
    // The showroom has no level of its own: it borrows a sky of the game's, a
    // box as large as the floor, so that the cars do not stand in a black void.
    if (const auto sky_folder = skybox::find_any_sky_bitmaps(settings.game_dir)) {
        auto sky = skybox::convert_skybox(*sky_folder, settings.assets_dir / "cars" / "skybox.glb", "cars",
                                          glm::vec3(xc, 0.0f, zc), floor_half_size, settings, reporter);
        if (sky) objects.push_back(std::move(*sky));
        else reporter.error(fmt::format("  sky: {}", sky.error().to_string()));
    } else {
        reporter.info_str("  no sky bitmaps in the game's levels - the showroom has no sky");
    }
    const std::size_t other_count = others.size();
    // The user's objects follow the converter's, in the order they had.
    for (auto& other : others) objects.push_back(std::move(other));
    document.set(file_keys::objects, std::move(objects));

    json::Array cameras = scene::take_array(document, file_keys::cameras);
    // The showroom camera is removed first, so the test that follows sees just the other cameras.
    // If one remains, none is added; otherwise a fresh one starts at the middle column, which also
    // resets a showroom camera that was moved.
    scene::remove_objects_by_uuid(cameras, camera_uuid);
    if (cameras.empty()) {
        cameras.push_back(scene::fly_camera_json(camera_uuid, json::Object{{"start_pos_x", json_out::number(xc)},
                                                                           {"start_pos_y", 0.0},
                                                                           {"start_pos_z", 0.0},
                                                                           {"start_rot_y", 180.0}}));
    }
    document.set(file_keys::cameras, std::move(cameras));
    json::Array lights = scene::take_array(document, file_keys::lights);
    scene::keep_or_add_sun(lights, sun_uuid);
    document.set(file_keys::lights, std::move(lights));

    // The document is written after all its lists are back in place. An error returns before the
    // project is updated, so no scene is registered that could not be saved.
    if (auto written = json_out::write_file(path, json::Value(std::move(document)), reporter); !written) return written;
    // The first number includes cars kept from earlier runs; the one in brackets is this run's
    // alone.
    reporter.info(fmt::format("  {} cars in rows of {} (this run: {}), {} other objects kept · tags dravon_car + id", count,
                              row_length, cars.size(), other_count));
    reporter.file_written(path);
    if (settings.add_to_project) return update_project_scenes(settings.project_dir, "cars.scene", reporter);
    return {};
}

}  // namespace dravon_converter
