/*
 * Builds the scene object of the car at a level's start position, together with its controller
 * record and the grid of slots around it. The car's parameter file supplies the name, class and
 * wheel reach, while the level info supplies the position and heading. Heights come from the
 * collision floor, with the start position's own height as the fallback. A missing prerequisite
 * ends the work early with one report line and no entry, whereas a missing floor or model file
 * only warns. Level positions are already in metres; wheel sizes and grid distances are in legacy
 * units and are multiplied by the scale.
 */
#include "convert/start_car.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "convert/car.hpp"
#include "convert/car_params.hpp"
#include "convert/collision.hpp"
#include "convert/scene_blocks.hpp"
#include "convert/scene_sounds.hpp"
#include "convert/start_grid.hpp"
#include "core/extras_keys.hpp"
#include "core/files.hpp"
#include "core/json_out.hpp"
#include "core/legacy_content.hpp"
#include "core/text.hpp"
#include "glb/json_text.hpp"
#include "helper/ascii.hpp"
#include "helper/checked.hpp"
#include "helper/utf8.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter {

namespace json = tavik::json;

namespace {

constexpr std::size_t race_slots = 12;
constexpr std::size_t clockwork_slots = 30;

// A missing key and a value that is not a number both give none, so callers need just one check.
// The value is narrowed to float.
std::optional<float> number_at(const json::Object& info, std::string_view key) {
    const json::Value* value = info.find(key);
    if (value == nullptr) return std::nullopt;
    const auto number = value->as_f64();
    if (!number) return std::nullopt;
    return static_cast<float>(*number);
}

// The car folder the setting names: a folder listed under cars, letter case aside.
std::optional<std::filesystem::path> car_folder(const ConvertSettings& settings) {
    const auto cars = files::find_ignoring_case(settings.game_dir, "cars");
    if (!cars) return std::nullopt;
    auto folder = files::find_ignoring_case(*cars, settings.start_car);
    std::error_code ec;
    // The directory check turns away a plain file that happens to carry the car's name.
    if (!folder || !std::filesystem::is_directory(*folder, ec)) return std::nullopt;
    return folder;
}

// How far the lowest present wheel reaches below the car's origin, metres.
float wheel_height(const CarParams& params, float scale) {
    // Starting from zero means the result is never negative, and a car without a present wheel
    // gets 0.
    float height = 0.0f;
    for (const ParamSection& section : params.sections) {
        if (!tavik::ascii::equals_ignoring_case(section.name, "WHEEL") || section.flag("IsPresent") == false) continue;
        const auto offset = section.vec3("Offset1");
        // The offset's second component counts downward here, so the radius is added to it. An
        // offset of 20 with radius 10 at scale 0.01 reaches 0.3 m below the origin. A missing
        // offset or radius counts as 0.
        const float reach = (offset ? (*offset)[1] : 0.0f) + section.number_of("Radius").value_or(0.0f);
        const float metres = reach * scale;
        if (!std::isnan(metres)) height = std::max(height, metres);
    }
    return height;
}

// Every level of a run places the same car: its parameters are parsed once for
// each state of the file (its path, size and time of change), not once per level.
std::shared_ptr<const tavik::Result<CarParams>> parsed_parameters(const std::filesystem::path& file) {
    // The single cache entry: the parse result together with the file state it was made from.
    struct Parsed {
        std::filesystem::path file;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        std::shared_ptr<const tavik::Result<CarParams>> params;
    };
    static std::mutex mutex;
    static Parsed last;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const auto changed = ec ? std::filesystem::file_time_type() : std::filesystem::last_write_time(file, ec);
    // Without a size and time there is nothing to compare later, so this result is parsed afresh
    // and not cached.
    if (ec) return std::make_shared<const tavik::Result<CarParams>>(CarParams::parse(file));
    // The lock is held during the parse too, so threads that ask for the same car at once wait and
    // then share one result.
    const std::lock_guard lock(mutex);
    if (!last.params || last.file != file || last.size != size || last.changed != changed) {
        // A failed parse is kept as well and is not tried again until the path, size or time
        // differs.
        last = {file, size, changed, std::make_shared<const tavik::Result<CarParams>>(CarParams::parse(file))};
    }
    return last.params;
}

}  // namespace

std::optional<StartCarEntry> convert_start_car(const ConvertSettings& settings, std::string_view level_folder,
                                               const json::Object& level_info, const reader::CollisionFile* collision,
                                               const Reporter& reporter) {
    if (settings.start_car.empty()) {
        reporter.info_str("  start car: none set");
        return std::nullopt;
    }
    // Each lookup runs only if the one before it succeeded. A missing folder, a missing file and a
    // failed parse therefore all end in the same warning below.
    const auto folder = car_folder(settings);
    const auto parameters = folder ? files::find_ignoring_case(*folder, "parameters.txt") : std::nullopt;
    const auto parsed = parameters ? parsed_parameters(*parameters) : nullptr;
    if (!parsed || !*parsed) {
        reporter.warning(fmt::format("  start car: cars/{}/Parameters.txt missing - no car", settings.start_car));
        return std::nullopt;
    }
    // This points into the shared result. `parsed` has to live as long as it is used, because
    // another thread may replace the cache entry meanwhile.
    const CarParams* params = &parsed->value();
    const std::string key = tavik::utf8::to_lower(settings.start_car);
    // Stays empty when the file has no NAME value; the entry is still made.
    std::string display_name;
    if (const ParamEntry* name = params->top.entry("NAME"); name != nullptr && !name->values.empty()) {
        display_name = name->values.front();
    }
    // No Class entry leaves this empty, which is passed on to the choice of engine sound. A number
    // too large for the integer is clamped, not wrapped.
    std::optional<std::int64_t> car_class;
    if (const auto value = params->top.number_of("Class")) car_class = tavik::checked::saturating_cast<std::int64_t>(*value);
    const std::string_view engine_sound = sounds::car_engine_sound(key, car_class);

    const auto x = number_at(level_info, "start_pos_x");
    const auto y = number_at(level_info, "start_pos_y");
    const auto z = number_at(level_info, "start_pos_z");
    if (!x || !y || !z) {
        reporter.warning_str("  start car: the .inf has no STARTPOS - no car");
        return std::nullopt;
    }
    const float heading = number_at(level_info, "start_rot_y").value_or(0.0f);
    const float scale = settings.scale;
    const float wheels = wheel_height(*params, scale);

    // Without collision data or a floor below, the car stands at the height of the start position
    // itself.
    float floor = *y;
    const auto floor_below = collision != nullptr ? collision::floor_height_below(*collision, {*x, *y, *z}, scale)
                                                  : std::nullopt;
    if (floor_below) {
        floor = *floor_below;
        reporter.info(fmt::format("  start car: floor {:.3f} m {} STARTPOS", std::fabs(floor - *y), *y < floor ? "above" : "below"));
    } else {
        reporter.warning_str("  start car: no floor under STARTPOS in the .ncp - placed at STARTPOS");
    }

    const std::filesystem::path model = cars::car_glb_path(settings.assets_dir, key);
    // Output paths are compared instead of names, so a job car spelled differently still matches
    // if it leads to the same model file. Such a model may not exist yet, so its absence deserves
    // no warning.
    const bool converted_by_the_job = std::any_of(settings.job_cars.begin(), settings.job_cars.end(), [&](const std::string& car) {
        return cars::car_glb_path(settings.assets_dir, car) == model;
    });
    std::error_code ec;
    if (!converted_by_the_job && !std::filesystem::exists(model, ec)) {
        reporter.warning(fmt::format("  start car: {} is not converted yet - convert the car too", text::path_text(model)));
    }

    // Degrees to radians. At heading 0 forward is +z and side is +x; at 90 forward is +x and side
    // is -z. Both stay level, so slots get their height from the floor alone.
    const float theta = heading * 0.017453292f;
    const start_car::Vec3 base{*x, *y, *z};
    const start_car::Vec3 forward{std::sin(theta), 0.0f, std::cos(theta)};
    const start_car::Vec3 side{std::cos(theta), 0.0f, -std::sin(theta)};
    std::size_t misses = 0;
    // Makes one grid slot from distances in legacy units. Each slot looks for its own floor, so a
    // sloping track gives different heights; a slot without one takes the start height and is
    // counted for the report.
    auto slot = [&](float back, float across) {
        start_car::Vec3 p = start_car::grid_point({0, 1, 2}, base, forward, side, back, across, scale);
        const auto ground = collision != nullptr ? collision::floor_height_below(*collision, {p[0], p[1], p[2]}, scale)
                                                 : std::nullopt;
        if (ground) {
            p[1] = *ground;
        } else {
            p[1] = *y;
            ++misses;
        }
        return json::Array{json_out::decimals(p[0], 4), json_out::decimals(p[1], 4), json_out::decimals(p[2], 4)};
    };
    json::Array race;
    // Each race slot has its own row, with the sides alternating. Slot 3 lies 360 units along
    // forward and +100 to the side, which is 3.6 m and 1 m at scale 0.01.
    for (std::size_t i = 0; i < race_slots; ++i) {
        race.push_back(slot(120.0f * static_cast<float>(i), i % 2 == 0 ? -100.0f : 100.0f));
    }
    json::Array clockwork;
    // Six rows of five, with columns at -40, 40, 120, 200 and 280 units. Slot 7 is row 1, column
    // 2: 100 along forward and 120 to the side.
    for (std::size_t i = 0; i < clockwork_slots; ++i) {
        clockwork.push_back(slot(100.0f * static_cast<float>(i / 5), 80.0f * static_cast<float>(i % 5) - 40.0f));
    }
    reporter.info(fmt::format("  start grid: {} slots, {:.1f} m apart, ±{:.2f} m to the side + {} for {}{}", race_slots,
                              120.0f * scale, 100.0f * scale, clockwork_slots, legacy_content::clockwork_battle_name,
                              misses > 0 ? fmt::format(" - {} without a floor below (at STARTPOS height)", misses) : ""));
    // The grid travels as JSON text inside one extras value, with the yaw in degrees. If it cannot
    // be written, an empty object takes its place below.
    const auto grid = glb::compact_text(
        json::Object{{"yaw", heading}, {"slots", std::move(race)}, {"clockwork", std::move(clockwork)}});

    // The origin sits a wheel reach above the floor plus 5 cm of clearance: floor 2.0 and reach
    // 0.3 give 2.35.
    const float height = floor + wheels + 0.05f;
    // Derived from the level folder alone, so repeated runs give the same id. The sound sources
    // and the controller record refer to the car by it.
    const std::string uuid = fmt::format("dravon-{}-car", tavik::utf8::to_lower(level_folder));
    // A turn about y as a quaternion in x, y, z, w order needs half the angle; 90 degrees gives 0,
    // 0.7071, 0, 0.7071.
    const float half = theta / 2.0f;
    json::Object object{
        {"uuid", uuid},
        {"name", key},
        {"source", scene::project_relative_path(settings.project_dir, model)},
        {"options", json::Object{{"settings", json::Object{{"collision", false}, {"camera_collision", false}}}}},
        {"tags", json::Array{dravon_extras::car, key, dravon_extras::start_car}},
        {"extras", json::Object{{dravon_extras::car, key},
                                {dravon_extras::name, display_name},
                                {dravon_extras::grid, grid ? *grid : std::string("{}")}}},
        {"position", json::Array{*x, height, *z}},
        {"rotation", json::Array{0.0, 0.0, 0.0}},
        {tavik::scene_object_keys::rotation_quat, json::Array{0.0f, std::sin(half), 0.0f, std::cos(half)}},
        {"scale", json::Array{1.0, 1.0, 1.0}},
        {tavik::scene_object_keys::components, sounds::car_sound_sources(uuid, engine_sound)},
    };
    json::Object controller{
        {"type", "VehicleController"},
        {"base", json::Object{{"is_enabled", true}, {"name", "Vehicle Controller"}, {"phase", "Pre"}}},
        {"node", uuid},
        {"node_name", key},
        {"cam_name", ""},
    };
    reporter.info(fmt::format("  start car: {} ({}) at {:.2f} {:.2f} {:.2f}, {:.0f}° · vehicle controller set up at Play "
                              "by the app code",
                              display_name, key, *x, height, *z, heading));
    return StartCarEntry{std::move(object), json::Value(std::move(controller)), std::string(engine_sound)};
}

}  // namespace dravon_converter
