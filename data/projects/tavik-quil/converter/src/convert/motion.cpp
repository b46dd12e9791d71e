/*
 * Turns one moving object of a level into a tree of glTF nodes with animations. convert_motion
 * takes the mirroring out of the records, has build_kind lay out the nodes and tracks in that
 * frame, and puts the mirroring back only while writing. write_nodes must run before
 * write_animations, because channels refer to node indices; both lists it yields run parallel to
 * the entries, with the root at 0.
 */
#include "convert/motion.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "convert/motion_kinds.hpp"
#include "helper/fatal.hpp"
#include "state/scene/loader/node_extras_keys.hpp"

namespace dravon_converter::motion {

namespace json = tavik::json;

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Each (model, morph target) mesh is built once per object.
class ModelMeshes {
public:
    ModelMeshes(glb::GlbBuilder& glb, glb::MeshBuilder& builder, std::span<const LoadedModel> loaded)
        : glb_(glb), builder_(builder), loaded_(loaded) {}

    // No model means no mesh, but a model or target number outside the loaded ones ends the run,
    // before either is used as an index. The target is part of the cache key since the same model
    // needs other displacements for another target.
    std::optional<std::uint32_t> mesh(std::optional<std::size_t> model, std::optional<std::size_t> morph) {
        if (!model) return std::nullopt;
        if (*model >= loaded_.size() || (morph && *morph >= loaded_.size())) {
            tavik::fatal(fmt::format("motion: model {} or its morph target outside the {} loaded models", *model,
                                     loaded_.size()));
        }
        const auto key = std::make_pair(*model, morph);
        if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
        const LoadedModel& source = loaded_[*model];
        const reader::MeshBlock* target = morph ? &loaded_[*morph].mesh : nullptr;
        glb::MeshGroups groups;
        for (const reader::LegacyPolygon& polygon : source.mesh.polygons) {
            builder_.add_polygon(groups, source.mesh, polygon, false, 0, -1, target);
        }
        std::optional<std::uint32_t> index;
        // A model with nothing to draw leaves the index empty. That answer is cached too, so the
        // polygons are not gone through again.
        if (const auto built = glb::build_mesh(builder_, glb_, source.name, std::move(groups))) index = built->mesh;
        cache_.emplace(key, index);
        return index;
    }

private:
    glb::GlbBuilder& glb_;
    glb::MeshBuilder& builder_;
    std::span<const LoadedModel> loaded_;
    std::map<std::pair<std::size_t, std::optional<std::size_t>>, std::optional<std::uint32_t>> cache_;
};

bool decorative(const std::string& name) {
    return name == "head" || name == "barrel" || name == "rotor" || name == "propeller" || name == "tail_rotor";
}

json::Array float_array(std::initializer_list<float> values) {
    json::Array array;
    for (const float v : values) array.emplace_back(v);
    return array;
}

// Children before parents, so every child index is known when its parent is written.
std::vector<std::uint32_t> write_nodes(glb::GlbBuilder& glb, std::span<const MotionNode> entries, float scale,
                                       bool mirrored, std::vector<std::optional<std::uint32_t>>& mesh_nodes) {
    std::vector<std::uint32_t> written(entries.size(), 0);
    mesh_nodes.assign(entries.size(), std::nullopt);
    // The decrement sits in the test so that the unsigned counter stops after 0 without wrapping.
    // The scheme needs each parent to have a smaller index than its children: with nodes 1 and 2
    // under 0, the order of writing is 2, 1, 0.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const MotionNode& entry = entries[i];
        json::Array children;
        for (std::size_t child = i + 1; child < entries.size(); ++child) {
            if (entries[child].parent == i) children.emplace_back(written[child]);
        }
        // The mesh hangs on a child node of its own, so its extras concern the mesh alone and not
        // the moving node. The index is remembered for the channels that animate morph weights.
        if (entry.mesh) {
            json::Object mesh_node{{"name", fmt::format("{}_mesh", entry.name)}, {"mesh", *entry.mesh}};
            if (decorative(entry.name)) mesh_node.set("extras", json::Object{{tavik::node_extras_keys::collision, false}});
            mesh_nodes[i] = glb.add_node(std::move(mesh_node));
            children.emplace_back(*mesh_nodes[i]);
        }
        const glm::vec3& t = entry.translation;
        const float x = t.x * scale;
        const glm::quat q = quat_from_matrix(entry.rotation);
        // Reflecting x keeps turns about the x axis and reverses those about y and z, hence the
        // changed signs of q.y and q.z. The translation changes its x for the same reason.
        json::Object node{{"name", entry.name},
                          {"translation", float_array({mirrored ? -x : x, -t.y * scale, -t.z * scale})},
                          {"rotation", float_array({q.x, mirrored ? -q.y : q.y, mirrored ? -q.z : q.z, q.w})}};
        if (!children.empty()) node.set("children", std::move(children));
        // Only the root is marked as a body; the nodes below it move as its parts.
        if (i == 0) node.set("extras", json::Object{{tavik::node_extras_keys::body_type, tavik::node_body_type_names::kinematic_body}});
        written[i] = glb.add_node(std::move(node));
    }
    return written;
}

void write_animations(glb::GlbBuilder& glb, std::span<const MotionNode> entries, std::span<const std::uint32_t> nodes,
                      std::span<const std::optional<std::uint32_t>> mesh_nodes, float scale, bool mirrored) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].track) continue;
        const MotionTrack& track = *entries[i].track;
        // The channels of a track share this one list of times, so the lists of translations,
        // rotations and weights must each fit it.
        const std::uint32_t times = glb.add_float_accessor_with_bounds(track.times, "SCALAR");
        std::vector<glb::AnimationChannel> channels;
        if (!track.translations.empty()) {
            const auto values = translation_values(track.translations, scale, mirrored);
            channels.push_back({nodes[i], "translation", times, glb.add_float_accessor_with_bounds(values, "VEC3")});
        }
        if (!track.rotations.empty()) {
            const auto values = rotation_values(track.rotations, mirrored);
            channels.push_back({nodes[i], "rotation", times, glb.add_float_accessor_with_bounds(values, "VEC4")});
        }
        if (!track.weights.empty()) {
            // Morph weights act on the node that carries the mesh, which is the extra child made
            // by write_nodes. The entry's own node is the fallback when it has no mesh.
            channels.push_back({mesh_nodes[i].value_or(nodes[i]), "weights", times,
                                glb.add_float_accessor_with_bounds(track.weights, "SCALAR")});
        }
        glb.add_animation(entries[i].name, channels);
    }
}

}  // namespace

bool is_motion_type(std::int32_t object_type) {
    return std::find(motion_types.begin(), motion_types.end(), static_cast<std::uint32_t>(object_type)) !=
           motion_types.end();
}

// The root is put in at once, so index 0 exists before anything is added and can serve as parent.
MotionNodes::MotionNodes() {
    entries_.push_back(MotionNode{std::nullopt, "motion", glm::vec3(0.0f), identity_matrix, std::nullopt, std::nullopt});
}

// Appends and returns the new index for use as a later parent. Passing only indices obtained this
// way keeps parents ahead of their children, as write_nodes requires.
std::size_t MotionNodes::add(std::optional<std::size_t> parent, std::string name, const glm::vec3& translation,
                             const Matrix3& rotation, std::optional<std::uint32_t> mesh,
                             std::optional<MotionTrack> track) {
    entries_.push_back(MotionNode{parent, std::move(name), translation, rotation, mesh, std::move(track)});
    return entries_.size() - 1;
}

// A speed near zero gives no track, which also keeps the division below from blowing up. One turn
// lasts 1 / speed seconds, 2 seconds at 0.5 turns per second, and the signed product of time and
// speed gives the turns made so far, so a negative speed spins the other way.
std::optional<MotionTrack> spin_track(float turns_per_second, Matrix3 (*rotation)(float)) {
    if (std::fabs(turns_per_second) < 0.0001f) return std::nullopt;
    MotionTrack track;
    track.times = key_times(0, 64, 1.0f / std::fabs(turns_per_second), 64);
    for (const float t : track.times) track.rotations.push_back(quat_from_matrix(rotation(t * turns_per_second)));
    make_continuous(track.rotations);
    return track;
}

std::optional<MotionResult> convert_motion(glb::GlbBuilder& glb, glb::MeshBuilder& mesh_builder,
                                           std::span<const reader::ObjectRecord> objects, std::size_t index,
                                           const ObjectModels& models, float scale, bool mirrored,
                                           const Reporter& reporter) {
    if (index >= objects.size()) {
        tavik::fatal(fmt::format("motion: object {} outside the {} objects of the level", index, objects.size()));
    }
    if (!is_motion_type(objects[index].object_type)) return std::nullopt;

    // All motion is worked out in the unmirrored legacy frame.
    std::vector<reader::ObjectRecord> unmirrored(objects.begin(), objects.end());
    if (mirrored) {
        for (reader::ObjectRecord& object : unmirrored) {
            object.position.x = -object.position.x;
            for (glm::vec3& axis : object.orientation) axis.x = -axis.x;
        }
    }
    const reader::ObjectRecord& object = unmirrored[index];
    // A position that isn't finite leaves nothing to place, so the object is dropped. A bad
    // orientation is milder and is replaced by the identity further down.
    if (!finite(object.position)) {
        reporter.warning(fmt::format("  object {} (type {}): its position is not a number - left out", index,
                                     object.object_type));
        return std::nullopt;
    }
    const std::optional<Matrix3> orientation = object_orientation(object);
    if (!orientation) {
        reporter.warning(fmt::format("  object {} (type {}): its up and look vectors make no rotation - kept upright",
                                     index, object.object_type));
    }

    // Lives for this call only, so meshes are shared among the parts of one object but not between
    // objects.
    ModelMeshes meshes(glb, mesh_builder, models.loaded);
    KindInput input;
    input.objects = unmirrored;
    input.index = index;
    input.orientation = orientation.value_or(identity_matrix);
    input.scale = scale;
    input.main_mesh = meshes.mesh(models.main, std::nullopt);
    // Numbers here count the object's further models, whose entries are in turn indices into the
    // loaded ones. An unknown morph number gives the mesh without a target. The function refers to
    // locals of this call and must not be kept beyond it.
    input.further_mesh = [&](std::size_t k, std::optional<std::size_t> morph) -> std::optional<std::uint32_t> {
        if (k >= models.further.size() || !models.further[k]) return std::nullopt;
        std::optional<std::size_t> target;
        if (morph && *morph < models.further.size()) target = models.further[*morph];
        return meshes.mesh(models.further[k], target);
    };
    input.further_name = [&](std::size_t k) -> std::string {
        if (k >= models.further.size() || !models.further[k]) return "none";
        return models.loaded[*models.further[k]].name;
    };
    // Read without a test, which relies on build_kind having an answer for each type that
    // is_motion_type lets through. A type added to that list needs its counterpart there.
    KindOutput kind = *build_kind(input);

    std::vector<std::optional<std::uint32_t>> mesh_nodes;
    const std::vector<std::uint32_t> nodes = write_nodes(glb, kind.nodes.entries(), scale, mirrored, mesh_nodes);
    write_animations(glb, kind.nodes.entries(), nodes, mesh_nodes, scale, mirrored);

    MotionResult result;
    result.message = std::move(kind.message);
    result.root = nodes[0];
    result.extras = std::move(kind.extras);
    result.position = kind.position;
    // The position was worked out in the unmirrored frame, so it has to go back to match the
    // nodes, which were written mirrored.
    if (mirrored) result.position.x = -result.position.x;
    result.keeps_rotation = kind.keeps_rotation;
    return result;
}

}  // namespace dravon_converter::motion
