/*
 * Converts a level's game objects into glb files and scene entries in two passes over shared
 * state. The first pass makes a glb for each model that at least one object without motion uses,
 * and notes its relative path and whether it became a dynamic body. The second walks the objects
 * in order, builds each entry from the placement and those notes, and gives moving objects a glb
 * of their own. The order matters, since entries look up sources and bodies by model index. Failed
 * writes come back as errors, whereas missing polygons, pages, sounds or motion bring warnings.
 */
#include "convert/objects.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>

#include "convert/effects.hpp"
#include "convert/name_stand.hpp"
#include "convert/object_bodies.hpp"
#include "convert/object_entries.hpp"
#include "convert/object_lists.hpp"
#include "convert/object_scene_entry.hpp"
#include "convert/object_sounds.hpp"
#include "convert/scene_blocks.hpp"
#include "convert/scene_sounds.hpp"
#include "core/extras_keys.hpp"
#include "glb/write_glb.hpp"
#include "helper/ascii.hpp"
#include "helper/utf8.hpp"
#include "state/project/object_options.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter::objects {

namespace json = tavik::json;
namespace fs = std::filesystem;

namespace {

// The outcome of write_model_glb. A default one stands for a model that was left out, which is not
// an error.
struct ModelGlb {
    std::size_t triangles = 0;
    bool written = false;  // false: the model has no polygons the mesh builder takes
    bool body = false;     // written as a dynamic body
};

// One step's state: what each model became and what the report counts.
class ObjectsStep {
public:
    // Keeps references to the level, settings and reporter and views of the name and animations,
    // so these must outlive the step. The object count is the shorter of the object and model
    // lists, which makes an index below it valid in both: 10 objects with 8 model slots give 8
    // entries.
    ObjectsStep(const LevelObjects& level, std::string_view level_name, glb::TexturePages pages,
                std::span<const reader::TextureAnimation> animations, const ConvertSettings& settings,
                const Reporter& reporter)
        : level_(level),
          objects_(placed_objects(level.objects, settings.mirrored)),
          level_name_(level_name),
          pages_(pages),
          animations_(animations),
          settings_(settings),
          reporter_(reporter),
          folder_(settings.level_dir(level_name) / "objects"),
          bank_(sounds::level_sound_bank(level_name)),
          distance_factor_(settings.scale / 0.005f),
          model_sources_(level.models.size()),
          object_count_(std::min(level.objects.size(), level.object_models.size())) {}

    tavik::Status convert_models(const std::function<void(float)>& progress);
    tavik::Result<json::Array> convert_entries();

private:
    // `extra_models`: the further models of the object the glb is written for.
    tavik::Result<ModelGlb> write_model_glb(std::size_t model, std::int32_t type, const std::string& name,
                                            const fs::path& path, bool as_body,
                                            std::span<const reader::MeshBlock* const> extra_models = {});
    tavik::Status convert_model(std::size_t model);
    tavik::Result<json::Object> convert_object(std::size_t index);
    tavik::Status add_source(json::Object& entry, const reader::ObjectRecord& object, std::optional<std::size_t> model);
    tavik::Status add_motion(json::Object& entry, std::size_t index, const std::string& name, std::size_t model);
    std::string glb_name(const std::string& model_name);
    std::string relative(const fs::path& path) const {
        return scene::project_relative_path(settings_.project_dir, path);
    }

    const LevelObjects& level_;
    std::vector<reader::ObjectRecord> objects_;  // as placed in this variant
    std::string_view level_name_;
    glb::TexturePages pages_;
    std::span<const reader::TextureAnimation> animations_;
    const ConvertSettings& settings_;
    const Reporter& reporter_;
    fs::path folder_;
    // Without a bank, lasers get no sound names and 3D sound objects get a warning.
    std::optional<std::vector<std::string>> bank_;
    // 1 at a scale of 0.005, 2 at 0.01.
    float distance_factor_;

    std::vector<std::string> model_sources_;  // empty: no glb for the model
    // Models whose glb holds a dynamic body, filled by convert_model and read by convert_object.
    std::set<std::size_t> physics_models_;
    std::set<std::string> glb_names_;
    std::map<std::int32_t, std::uint64_t> type_counters_;
    // Stays empty until the first laser is met, then is shared by the later ones.
    std::string laser_source_;
    std::size_t object_count_;
    std::size_t markers_ = 0;
    std::size_t moving_written_ = 0;
    std::size_t sound_loops_ = 0;
    std::size_t sound_random_ = 0;
};

// Model names are lower-cased file stems, so two models in different folders
// can share one: the later ones get a number so no glb is written over another.
std::string ObjectsStep::glb_name(const std::string& model_name) {
    std::string name = model_name;
    // The insert both tests and reserves a name. Three models called rock become rock, rock_2 and
    // rock_3, and a later model really called rock_2 becomes rock_2_2.
    for (int n = 2; !glb_names_.insert(name).second; ++n) name = fmt::format("{}_{}", model_name, n);
    if (name != model_name) {
        reporter_.warning(fmt::format("  {}: another model has this name - written as {}.glb", model_name, name));
    }
    return name;
}

// Builds the glb in memory and writes it once the root node stands. Without usable polygons it
// warns, writes no file and gives a result with written false. The root is a node with body
// children where a body is wanted, the type has body settings and the conversion succeeds;
// otherwise it is a single static node that carries the mesh.
tavik::Result<ModelGlb> ObjectsStep::write_model_glb(std::size_t model, std::int32_t type, const std::string& name,
                                                     const fs::path& path, bool as_body,
                                                     std::span<const reader::MeshBlock* const> extra_models) {
    const motion::LoadedModel& loaded = level_.models[model];
    const std::string& model_path = level_.model_paths[model];
    glb::GlbBuilder glb;
    glb::MeshBuilder builder(pages_, animations_, settings_);
    glb::MeshGroups groups;
    for (const reader::LegacyPolygon& polygon : loaded.mesh.polygons) {
        builder.add_polygon(groups, loaded.mesh, polygon, false, 0, -1, nullptr);
    }
    const auto mesh = glb::build_mesh(builder, glb, name, std::move(groups));
    if (!mesh) {
        reporter_.warning(fmt::format("  {}: no polygons", name));
        return ModelGlb{};
    }
    json::Object extras = model_extras(type, model_path);
    // Some front-end objects carry nodes of their own beside the model.
    const std::vector<std::uint32_t> stand =
        tavik::ascii::equals_ignoring_case(level_name_, "frontend")
            ? frontend::name_stand(type, glb, builder, extra_models, settings_.game_dir, settings_.scale, reporter_)
            : std::vector<std::uint32_t>{};
    std::optional<std::uint32_t> root;
    const auto body = as_body ? body_settings(type) : std::nullopt;
    if (body) {
        // A copy, so that anything a failed body conversion puts in does not reach the static
        // node, which uses the untouched extras.
        json::Object body_extras = extras;
        const bodies::BodySource source{name, mesh->mesh, type, &loaded.mesh, settings_.game_dir / model_path,
                                        settings_.game_dir};
        auto children = bodies::convert_bodies(glb, builder, source, *body, settings_.scale, settings_.mirrored,
                                               body_extras, reporter_);
        if (children) {
            json::Array nodes(children->begin(), children->end());
            nodes.insert(nodes.end(), stand.begin(), stand.end());
            root = glb.add_node(json::Object{{"name", name}, {"children", std::move(nodes)}, {"extras", body_extras}});
        } else {
            reporter_.warning(
                fmt::format("  {}: {} - static, without collision", name, children.error().to_string()));
        }
    }
    const bool is_body = root.has_value();
    if (!root) {
        json::Object node{{"name", name}, {"mesh", mesh->mesh}, {"extras", std::move(extras)}};
        if (!stand.empty()) node.set("children", json::Array(stand.begin(), stand.end()));
        root = glb.add_node(std::move(node));
    }
    const std::uint32_t roots[] = {*root};
    DRAVON_CHECK(glb::write_glb(glb, path, roots, reporter_));
    return ModelGlb{mesh->triangles, true, is_body};
}

// Writes the one glb that the objects using this model share and records it for the second pass. A
// model with no users, or used by moving objects alone, is passed over, because add_motion writes
// a glb for each of those. One user that stands still is enough for the shared glb to be made.
tavik::Status ObjectsStep::convert_model(std::size_t model) {
    const auto users = objects_of_model(objects_, level_.object_models, model);
    const bool only_moving = std::all_of(users.begin(), users.end(), [](const reader::ObjectRecord* object) {
        return motion::is_motion_type(object->object_type);
    });
    if (users.empty() || only_moving) return {};
    const auto types = model_object_types(users);
    const motion::LoadedModel& loaded = level_.models[model];
    const std::string name = glb_name(loaded.name);
    const fs::path path = folder_ / (name + ".glb");
    ModelGlb made;
    std::vector<const reader::MeshBlock*> extra_models;
    // The users point into objects_, so the difference is the object's index, which also selects
    // its row of further models. Pointers to copies of the records would break this.
    const auto first_user = static_cast<std::size_t>(users.front() - objects_.data());
    if (first_user < level_.further_models.size()) {
        for (const auto& further : level_.further_models[first_user]) {
            // A null keeps the place of a part that was not loaded or whose index is out of range,
            // so later parts hold their position in the type's order.
            extra_models.push_back(further && *further < level_.models.size() ? &level_.models[*further].mesh : nullptr);
        }
    }
    DRAVON_READ(made, write_model_glb(model, types.front(), name, path, true, extra_models));
    reporter_.info(fmt::format("  {:<16} {:>7} {:>9} {:>9}  {}", loaded.name, users.size(),
                               loaded.mesh.polygons.size(), made.triangles, fmt::join(type_texts(types), ", ")));
    if (types.size() > 1) {
        reporter_.warning(fmt::format("  {}: used by several types - the extras name the first one", loaded.name));
    }
    if (const auto missing = missing_model_pages(loaded.mesh.polygons, pages_); !missing.empty()) {
        reporter_.warning(fmt::format("  {}: texture pages {{{}}} are not in the level - untextured for now",
                                      loaded.name, fmt::join(missing, ", ")));
    }
    // The model's source stays empty here, and its objects get an entry without one.
    if (!made.written) return {};
    if (made.body) physics_models_.insert(model);
    reporter_.file_written(path);
    model_sources_[model] = relative(path);
    return {};
}

tavik::Status ObjectsStep::convert_models(const std::function<void(float)>& progress) {
    reporter_.info(fmt::format("  {:<16} {:>7} {:>9} {:>9}  type (extras of the model)", "model", "objects",
                               "polygons", "triangles"));
    for (std::size_t model = 0; model < level_.models.size(); ++model) {
        // The callback may be empty. It gets the share done before each model, 0, 0.25, 0.5 and
        // 0.75 for four of them, so 1 is not reported from here.
        if (progress) progress(static_cast<float>(model) / static_cast<float>(level_.models.size()));
        DRAVON_CHECK(convert_model(model));
    }
    reporter_.info("");
    return {};
}

// Chooses what the entry shows. A laser gets the shared laser glb whatever model it has, a thrower
// keeps its model's path in the extras only, and other objects point at their model's glb if there
// is one. Where moving objects alone use a model, its source is still empty at this point and
// add_motion supplies one.
tavik::Status ObjectsStep::add_source(json::Object& entry, const reader::ObjectRecord& object,
                                      std::optional<std::size_t> model) {
    // Setting a key of the entry may move its members: the extras are looked up after.
    auto extras = [&entry]() -> json::Object& { return *entry.find(tavik::scene_object_keys::extras)->as_object(); };
    if (object.object_type == laser_type) {
        if (laser_source_.empty()) {
            const fs::path path = folder_ / "laser.glb";
            DRAVON_CHECK(effects::write_laser_glb(path, settings_.game_dir, reporter_));
            laser_source_ = relative(path);
        }
        entry.set(tavik::scene_object_keys::source, laser_source_);
        add_laser_sounds(extras(), bank_);
    }
    const bool thrower = object.object_type == object_thrower_type;
    // A thrower counts as a marker although it has a model, because that model is the thing it
    // throws. Counting comes before the return below so that objects without a model are included.
    if (!model || thrower) ++markers_;
    if (!model) return {};
    const std::string& source = model_sources_[*model];
    if (thrower) {
        if (!source.empty()) extras().set(dravon_extras::thrown_source, source);
    } else if (object.object_type != laser_type && !source.empty()) {
        entry.set(tavik::scene_object_keys::source, source);
    }
    return {};
}

// Writes a glb with this object's own motion and completes its entry. A failed motion conversion
// is not an error: the entry keeps the shared glb from add_source or, if there is none, gets the
// model written without motion or body. It therefore has to run after add_source.
tavik::Status ObjectsStep::add_motion(json::Object& entry, std::size_t index, const std::string& name,
                                      std::size_t model) {
    glb::GlbBuilder glb;
    glb::MeshBuilder builder(pages_, animations_, settings_);
    const motion::ObjectModels models{model, level_.models, index < level_.further_models.size()
                                                                ? level_.further_models[index]
                                                                : std::vector<std::optional<std::size_t>>{}};
    const fs::path path = folder_ / (name + ".glb");
    const reader::ObjectRecord& object = objects_[index];
    // The span ends at object_count_, so objects without a model slot are left out, and index must
    // lie below that count.
    const auto result = motion::convert_motion(glb, builder, std::span(objects_).first(object_count_), index,
                                               models, settings_.scale, settings_.mirrored, reporter_);
    if (!result) {
        // Only moving objects use the model, so it has no glb yet: the object
        // keeps still in its model's shape rather than pointing at nothing.
        if (!model_sources_[model].empty()) return {};
        reporter_.warning(fmt::format("  {}: no motion - its model is written standing still", name));
        ModelGlb made;
        // write_model_glb starts a builder of its own, so nothing half built by the failed motion
        // gets into the file.
        DRAVON_READ(made, write_model_glb(model, object.object_type, name, path, false));
        if (!made.written) return {};
        reporter_.file_written(path);
        entry.set(tavik::scene_object_keys::source, relative(path));
        return {};
    }
    const std::uint32_t roots[] = {result->root};
    DRAVON_CHECK(glb::write_glb(glb, path, roots, reporter_));
    reporter_.info(fmt::format("  {:<22} motion: {}", "", result->message));
    reporter_.file_written(path);
    // Comes before the sounds, since it makes sure that the extras object dereferenced below
    // exists. It also replaces the source and position set earlier.
    motion::object_scene_entry(entry, *result, relative(path), settings_.scale);
    add_moving_object_sounds(*entry.find(tavik::scene_object_keys::extras)->as_object(), object.object_type, level_name_, reporter_);
    ++moving_written_;
    return {};
}

// Makes the entry in layers: placement, extras and tags first, then the source, then a 3D sound,
// and motion last because it overrides source and position. Call it once per object, as each call
// uses up a number of the object's type.
tavik::Result<json::Object> ObjectsStep::convert_object(std::size_t index) {
    const reader::ObjectRecord& object = objects_[index];
    const std::optional<std::size_t> model = level_.object_models[index];
    const std::string tag = type_tag(type_name(object.object_type));
    // Numbers run per type in file order: the first object of a type ends in _000, the second in
    // _001. A moving object's glb takes this name too.
    const std::string name = fmt::format("{}_{:03}", tag, type_counters_[object.object_type]++);
    Placement at = placement(object, settings_.scale);
    const glm::quat& q = at.rotation;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        reporter_.warning(fmt::format("  {}: the .fob orientation is no rotation - placed unrotated", name));
        // The constructor takes w first, so this is the identity rotation.
        at.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const std::string* model_path = model ? &level_.model_paths[*model] : nullptr;
    // A thrower is left out even if its model became a body, since the body belongs to what it
    // throws.
    const bool physics = model && object.object_type != object_thrower_type && physics_models_.contains(*model);
    json::Object entry = scene_entry(name, at, object_extras(object, model_path), object_tags(object.object_type, physics),
                                     physics);
    const glm::vec3& p = object.position;
    reporter_.info(fmt::format("  {:<22} {:>2} {:<16} ({:.0f}, {:.0f}, {:.0f}) --> ({:.2f}, {:.2f}, {:.2f}) m  {}  {}", name,
                               object.object_type, type_name(object.object_type), p.x, p.y, p.z, at.position.x,
                               at.position.y, at.position.z,
                               model ? level_.models[*model].name : std::string("(marker, no model)"),
                               parameter_text(object)));
    DRAVON_CHECK(add_source(entry, object, model));
    if (object.object_type == three_d_sound_type) {
        if (const auto sound = three_d_sound(object, bank_, distance_factor_)) {
            add_three_d_sound(entry, *sound, level_name_, name);
            reporter_.info(fmt::format("  {:<22} sound {} ({}), full volume up to {:.1f} m, the game stops it beyond {:.1f} m",
                                       "", sound->name, sound->random ? "random play" : "loop", sound->min_distance,
                                       sound->max_distance));
            ++(sound->random ? sound_random_ : sound_loops_);
        } else {
            reporter_.warning(
                fmt::format("  {}: no sound for name {} in level {}", name, object.flags[0], level_name_));
        }
    }
    if (model && motion::is_motion_type(object.object_type)) DRAVON_CHECK(add_motion(entry, index, name, *model));
    return entry;
}

tavik::Result<json::Array> ObjectsStep::convert_entries() {
    json::Array entries;
    std::size_t bodies = 0;
    for (std::size_t index = 0; index < object_count_; ++index) {
        json::Object entry;
        DRAVON_READ(entry, convert_object(index));
        // These lookups are not checked for null, so the entry must already hold options with a
        // settings object; only the collision key may be absent.
        const json::Value* collision = entry.find(tavik::scene_object_keys::options)
                                           ->as_object()
                                           ->find(tavik::object_options_keys::settings)
                                           ->as_object()
                                           ->find(tavik::node_settings_keys::collision);
        if (collision != nullptr && *collision == json::Value(true)) ++bodies;
        entries.push_back(std::move(entry));
    }
    if (moving_written_ > 0) {
        reporter_.info(fmt::format("  {} moving objects with a glb of their own (tag dravon_animated) - the app code "
                                   "starts the animations",
                                   moving_written_));
    }
    // An entry adds at most one marker, so the subtraction cannot wrap: 120 entries with 30
    // markers report 90 with a model.
    reporter_.info(fmt::format("  {} objects · {} with a model · {} markers without one (sounds, fog, sparks, ...) · {} "
                               "dynamic bodies (tag dravon_physics), the rest without collision · type, flags and "
                               "params in the extras of every object",
                               entries.size(), entries.size() - markers_, markers_, bodies));
    if (sound_loops_ + sound_random_ > 0) {
        reporter_.info(fmt::format("  3D sounds: {} loops, {} random play (tag 3d_sound, component '{}', the app code "
                                   "starts them)",
                                   sound_loops_, sound_random_, "Ambient"));
    }
    return entries;
}

}  // namespace

// Gives a copy and leaves the input as it is. The mirror plane is x = 0: (300, 50, -20) becomes
// (-300, 50, -20), and the orientation axes are mirrored with the position. A second mirroring
// would undo the first, so convert_objects expects records that are not yet mirrored.
std::vector<reader::ObjectRecord> placed_objects(const std::vector<reader::ObjectRecord>& objects, bool mirrored) {
    std::vector<reader::ObjectRecord> placed = objects;
    if (!mirrored) return placed;
    for (reader::ObjectRecord& object : placed) {
        object.position.x = -object.position.x;
        for (glm::vec3& axis : object.orientation) axis.x = -axis.x;
    }
    return placed;
}

// With no objects nothing is written, even if models were loaded.
tavik::Result<json::Array> convert_objects(const LevelObjects& level_objects, std::string_view level_name,
                                           glb::TexturePages pages, std::span<const reader::TextureAnimation> animations,
                                           const ConvertSettings& settings, const Reporter& reporter,
                                           const std::function<void(float)>& progress) {
    if (level_objects.objects.empty()) {
        reporter.info("  none");
        return json::Array{};
    }
    ObjectsStep step(level_objects, level_name, pages, animations, settings, reporter);
    DRAVON_CHECK(step.convert_models(progress));
    return step.convert_entries();
}

}  // namespace dravon_converter::objects
