/*
 * Turns the instances and models read earlier into glb files and scene entries. It first counts
 * the visible instances of each model, as that decides whether a glb is written, then writes the
 * models, and last walks the instances in `.fin` order to build their entries. The vectors
 * `visible`, `lit_copies` and `written` all run parallel to `files.models`, and an entry is made
 * only where `written` holds a file. Per-instance flags end up in the entry's settings, so
 * instances of one model can share a glb and still differ in collision.
 */
#include "convert/instances.hpp"

#include <cmath>
#include <map>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "convert/collision.hpp"
#include "convert/motion_values.hpp"
#include "convert/scene_blocks.hpp"
#include "core/extras_keys.hpp"
#include "glb/write_glb.hpp"
#include "state/project/object_options.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter::instances {

namespace json = tavik::json;
namespace object_keys = tavik::scene_object_keys;
namespace node_keys = tavik::node_settings_keys;

namespace {

using reader::instance_flags::hide;
using reader::instance_flags::no_camera_collision;
using reader::instance_flags::no_object_collision;

// The order here is the order in which `flag_names` lists the names.
constexpr std::pair<std::uint8_t, std::string_view> flag_table[] = {
    {reader::instance_flags::env, "env"},
    {hide, "hide"},
    {reader::instance_flags::no_mirror, "no mirror"},
    {reader::instance_flags::no_lights, "no lights"},
    {reader::instance_flags::set_model_rgb, "set model rgb"},
    {no_object_collision, "no object collision"},
    {no_camera_collision, "no camera collision"},
};

// What an entry needs to know of its model's file. `has_collision` stays false for a missing or
// empty `.ncp`, which keeps collision off for all instances of that model whatever their flags
// say.
struct WrittenModel {
    std::filesystem::path glb;
    bool has_collision = false;
};

// Writes the model's glb; none when it has nothing to show. The collision
// counters of every model are summed into `stats`.
tavik::Result<std::optional<WrittenModel>> write_model(const InstanceModel& model, std::string_view file_stem,
                                                       std::size_t visible_instances, std::size_t lit_copies,
                                                       glb::TexturePages pages,
                                                       std::span<const reader::TextureAnimation> animations,
                                                       const std::filesystem::path& folder,
                                                       const ConvertSettings& settings,
                                                       collision::CollisionStats& stats, const Reporter& reporter) {
    // An empty optional is a success without a file. The caller tells it from an error, which
    // stops the whole step.
    if (visible_instances == 0) {
        if (lit_copies > 0) {
            reporter.info(fmt::format("  {:<12} skipped - its instances are lit copies ({}) or hidden", model.name, lit_copies));
        } else {
            reporter.info(fmt::format("  {:<12} skipped - only hidden instances", model.name));
        }
        return std::optional<WrittenModel>();
    }
    if (model.mesh.polygons.empty()) {
        reporter.warning(fmt::format("  {}: no polygons", model.name));
        return std::optional<WrittenModel>();
    }
    glb::GlbBuilder glb;
    glb::MeshBuilder builder(pages, animations, settings);
    glb::MeshGroups groups;
    for (const auto& polygon : model.mesh.polygons) builder.add_polygon(groups, model.mesh, polygon, false, 0, -1, nullptr);
    std::vector<std::uint32_t> roots;
    std::size_t triangles = 0;
    // When the builder leaves no mesh, the file is still written, with whatever collision nodes
    // the model has and a triangle count of 0.
    if (auto built = glb::build_mesh(builder, glb, model.name + "_mesh", std::move(groups))) {
        triangles = built->triangles;
        roots.push_back(glb.add_node(json::Object{{"name", model.name}, {"mesh", built->mesh}}));
    }
    std::string collision_text = "no";
    bool has_collision = false;
    if (model.collision && !model.collision->polygons.empty()) {
        // Counted apart first, because the table line shows this model's own numbers while `stats`
        // sums up all models.
        collision::CollisionStats own;
        const auto nodes = collision::convert_collision(glb, *model.collision, settings.scale, true, own);
        roots.insert(roots.end(), nodes.begin(), nodes.end());
        // `file_stem` differs from the model's name for a lit copy: the glb is named after the
        // copy, but the `.ncp` belongs to the model it was made from.
        collision_text = fmt::format("yes ({}.ncp, {} polygons --> {} triangles)", file_stem, own.polygons, own.triangles);
        has_collision = true;
        stats += own;
    } else if (model.collision) {
        collision_text = fmt::format("no ({}.ncp is empty)", file_stem);
    }
    const auto path = folder / (model.name + ".glb");
    if (auto written = glb::write_glb(glb, path, roots, reporter); !written) return written.error();
    reporter.file_written(path);
    reporter.info(fmt::format("  {:<12} {:>9} {:>9} {:>9}  {}", model.name, visible_instances, model.mesh.polygons.size(),
                              triangles, collision_text));
    return std::optional<WrittenModel>(WrittenModel{path, has_collision});
}

// Flattens the three rows one after the other, so the second row fills elements 3 to 5.
motion::Matrix3 rotation_rows(const std::array<glm::vec3, 3>& rows) {
    return {rows[0].x, rows[0].y, rows[0].z, rows[1].x, rows[1].y, rows[1].z, rows[2].x, rows[2].y, rows[2].z};
}

// A damaged `.fin` can hold a zero or flattened matrix, which the quaternion
// rule would still turn into some rotation: a rotation keeps volumes and handedness.
bool is_rotation(const std::array<glm::vec3, 3>& rows) {
    // The determinant is 1 for a rotation, 0 for a flattened matrix and negative for a mirrored
    // one. The wide limits let rounded values pass: rows 1.2 times too long give 1.728 and are
    // accepted, 1.3 times give 2.197 and are refused. NaN fails both comparisons and is refused as
    // well.
    const float determinant = glm::dot(rows[0], glm::cross(rows[1], rows[2]));
    return determinant > 0.5f && determinant < 2.0f;
}

// Eight hex digits with leading zeros, so 0x80ff00 becomes "0080ff00". As text the value keeps a
// fixed width.
std::string env_color_text(std::uint32_t color) { return fmt::format("{:08x}", color); }

}  // namespace

// Bits without a table row are left out, and no set bits give an empty string.
std::string flag_names(std::uint8_t flags) {
    std::string names;
    for (const auto& [bit, name] : flag_table) {
        if ((flags & bit) == 0) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

tavik::Result<json::Array> convert_instances(const InstanceFiles& files, std::string_view level_name,
                                             glb::TexturePages pages, std::span<const reader::TextureAnimation> animations,
                                             const ConvertSettings& settings, const Reporter& reporter,
                                             const LevelProgress& progress) {
    const auto folder = settings.level_dir(level_name) / "models";
    reporter.info("  collision of the models (.ncp --> hidden nodes collision_<surface> in the model glb, the visible mesh has none)");
    reporter.info(fmt::format("  {:<12} {:>9} {:>9} {:>9}  collision", "model", "instances", "polygons", "triangles"));

    std::vector<std::size_t> visible(files.models.size(), 0);
    for (std::size_t i = 0; i < files.instances.size(); ++i) {
        // Instances without a model and hidden ones do not count, matching the two cases that the
        // entry loop below skips.
        if (files.model_of[i] && (files.instances[i].flags & hide) == 0) ++visible[*files.model_of[i]];
    }
    // A lit copy names the files of the model it was made from; that model may be left with
    // no instance of its own.
    std::vector<std::size_t> lit_copies(files.models.size(), 0);
    // Follows the links from copy to source until a model has no link or one outside the list. The
    // links must not form a ring, or the walk would not end.
    const auto read_from = [&](std::size_t m) {
        while (files.models[m].lit_copy_of && *files.models[m].lit_copy_of < files.models.size()) m = *files.models[m].lit_copy_of;
        return m;
    };
    for (std::size_t m = 0; m < files.models.size(); ++m) {
        // This counts copies, not instances: a copy with ten visible instances adds one to the
        // model whose files it uses. The number serves the message about a skipped model.
        if (files.models[m].lit_copy_of && visible[m] > 0) ++lit_copies[read_from(m)];
    }
    // Stays empty for a model that got no glb, which the entry loop checks before it uses the
    // path.
    std::vector<std::optional<WrittenModel>> written(files.models.size());
    collision::CollisionStats stats;
    for (std::size_t m = 0; m < files.models.size(); ++m) {
        auto model = write_model(files.models[m], files.models[read_from(m)].name, visible[m], lit_copies[m], pages, animations,
                                 folder, settings, stats, reporter);
        if (!model) return model.error();
        written[m] = std::move(*model);
        // A skipped model counts as done too, so the value rises evenly and ends at 1: the first
        // of four models reports 0.25.
        if (progress) progress(static_cast<float>(m + 1) / static_cast<float>(files.models.size()));
    }
    if (stats.polygons > 0) stats.report(reporter);

    json::Array entries;
    std::map<std::size_t, std::size_t> placed_of_model;
    std::size_t skipped = 0;
    std::size_t hidden = 0;
    std::size_t with_collision = 0;
    const float s = settings.scale;
    for (std::size_t i = 0; i < files.instances.size(); ++i) {
        const reader::InstanceRecord& instance = files.instances[i];
        if (!files.model_of[i]) {
            ++skipped;
            continue;
        }
        if ((instance.flags & hide) != 0) {
            ++hidden;
            continue;
        }
        const std::size_t m = *files.model_of[i];
        // Skipped without a count or message, as `write_model` has already reported the model that
        // has nothing to show.
        if (!written[m]) continue;
        const InstanceModel& model = files.models[m];
        // Numbers run per model in `.fin` order and start at 000. The counter moves only for
        // instances that get an entry, so hidden ones leave no gap; a new map key starts at 0.
        const std::string name = fmt::format("{}_{:03}", model.name, placed_of_model[m]++);
        // Legacy y and z point the opposite way, hence the signs. With a scale of 0.01 the
        // position (100, 200, -300) becomes (1, -2, 3). The rotation has to use the same change of
        // axes, or models would stand in the right place but turned wrongly.
        const glm::vec3 position(instance.position.x * s, -instance.position.y * s, -instance.position.z * s);
        glm::quat q = motion::quat_from_matrix(rotation_rows(instance.matrix));
        // Both tests are needed: the determinant looks at the matrix, while the finite checks
        // catch a quaternion that went wrong in the calculation. The instance is kept in either
        // case, with the identity in its place.
        if (!is_rotation(instance.matrix) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
            !std::isfinite(q.w)) {
            reporter.warning(fmt::format("  {}: the .fin orientation is no rotation - placed unrotated", name));
            q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
        // The two flags act separately, so an instance can let objects through and still stop the
        // camera. Neither can switch on collision that the glb does not have.
        const bool collision = written[m]->has_collision && (instance.flags & no_object_collision) == 0;
        const bool camera_collision = written[m]->has_collision && (instance.flags & no_camera_collision) == 0;
        if (collision) ++with_collision;
        // The quaternion is stored as x, y, z, w, whereas the glm::quat constructor above takes w
        // first. The turn is held in the quaternion alone; the three rotation values stay zero.
        // The extras carry the `.fin` values unchanged, including flags that have no effect on the
        // entry's settings.
        entries.push_back(json::Object{
            {object_keys::name, name},
            {object_keys::source, scene::project_relative_path(settings.project_dir, written[m]->glb)},
            {object_keys::position, json::Array{position.x, position.y, position.z}},
            {object_keys::rotation, json::Array{0.0, 0.0, 0.0}},
            {tavik::scene_object_keys::rotation_quat, json::Array{q.x, q.y, q.z, q.w}},
            {object_keys::scale, json::Array{1.0, 1.0, 1.0}},
            {object_keys::options,
             json::Object{{tavik::object_options_keys::settings,
                           json::Object{{node_keys::collision, collision}, {node_keys::camera_collision, camera_collision}}}}},
            {object_keys::extras, json::Object{{"dravon_color_b", instance.color[2]},
                                               {"dravon_color_g", instance.color[1]},
                                               {"dravon_color_r", instance.color[0]},
                                               {dravon_extras::env_color, env_color_text(instance.env_color)},
                                               {dravon_extras::fin_flags, instance.flags},
                                               {"dravon_lod_bias", instance.lod_bias},
                                               {"dravon_priority", instance.priority}}},
        });
        reporter.info(fmt::format(
            "  {:<14} ({}, {}, {}) --> ({:.2f}, {:.2f}, {:.2f}) m  quat ({:.3f}, {:.3f}, {:.3f}, {:.3f})  collision {}  flags {} ({})  "
            "color [{}, {}, {}]",
            name, instance.position.x, instance.position.y, instance.position.z, position.x, position.y, position.z, q.x, q.y,
            q.z, q.w, collision ? "yes" : "no", instance.flags, flag_names(instance.flags), instance.color[0], instance.color[1],
            instance.color[2]));
    }
    if (skipped > 0) reporter.info(fmt::format("  {} instances skipped - their .prm was not found", skipped));
    if (hidden > 0) reporter.info(fmt::format("  {} hidden instances left out (fin flag hide)", hidden));
    reporter.info(fmt::format("  {} instances · collision on {} of them (.ncp of the model, not switched off by the fin flags) · "
                              "the .fin values in the extras of every instance",
                              entries.size(), with_collision));
    return entries;
}

}  // namespace dravon_converter::instances
