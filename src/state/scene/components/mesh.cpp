/*
 * Registers the Mesh kind, keeps the bounds of the animated shape and answers ray tests.
 * set_mesh_resource turns the resource's vertices into one box per joint, and animate_skin moves
 * those boxes by the joint matrices, so it yields nothing until the boxes exist.
 * update_skin_bounds fills the same skin_bounds and skin_sphere from the posed vertices instead;
 * world_bounds enlarges whichever result was stored last. Ray tests share a cached tree of the
 * bind pose or build one for the pose at hand.
 */
#include "state/scene/components/mesh.hpp"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "helper/console_log.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/component_panels.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/mesh_json.hpp"
#include "state/scene/components/skinning.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::mesh";

// The constructor hands this same record to ComponentBase, so a Mesh and its registry entry
// describe one kind. write_as adapts the Mesh writer to the base type.
constexpr ComponentKind kind{
    .tag_name = Mesh::tag,
    .label = "Mesh",
    .icon = "\u25FC",
    .type = &typeid(Mesh),
    .make = [](std::string name) { return ComponentItem::make_as<Mesh>(std::move(name)); },
    .read = &component_json::read_mesh,
    .write = &write_as<Component, Mesh, &component_json::write_mesh>,
    .panel = &inspector::mesh_panel,
};
const ComponentKindRegistrar registrar{kind};

constexpr float float_max = std::numeric_limits<float>::max();

// A value that is not a number gives way to the other.
float lower(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : std::min(a, b)); }
// std::min and std::max return their first argument when either is NaN, so without these checks
// the result would depend on the argument order.
float upper(float a, float b) { return std::isnan(a) ? b : (std::isnan(b) ? a : std::max(a, b)); }

// The first span is taken whole and later ones only widen it: 1..3 followed by 2..5 gives 1..5.
void merge(std::optional<BoundingBox>& into, const BoundingBox& span) {
    if (!into) {
        into = span;
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        into->min[axis] = lower(into->min[axis], span.min[axis]);
        into->max[axis] = upper(into->max[axis], span.max[axis]);
    }
}

// Callers index both arrays by vertex number, so each must be at least as long as the vertices.
// Surplus rows are accepted; a resource without vertices counts as unskinned.
bool has_skin_rows(const MeshResource& r) {
    return !r.vertices.empty() && r.joints.size() >= r.vertices.size() && r.weights.size() >= r.vertices.size();
}

std::vector<glm::uvec4> joint_rows(const MeshResource& r) {
    std::vector<glm::uvec4> rows;
    rows.reserve(r.joints.size());
    for (const auto& j : r.joints) rows.emplace_back(j[0], j[1], j[2], j[3]);
    return rows;
}

// The resource's positions moved by the morph weights (when given), then by
// the joint matrices (when given and the resource has joint rows).
std::vector<glm::vec3> posed_positions(const MeshResource& r, std::span<const glm::mat4> joint_matrices,
                                       std::span<const float> morph_weights) {
    std::vector<glm::uvec4> joints;
    std::span<const glm::vec4> weights;
    // Rows and matrices are used together or not at all. If the rows are incomplete the matrices
    // are dropped too, leaving only the morph to apply.
    if (!joint_matrices.empty() && has_skin_rows(r)) {
        joints = joint_rows(r);
        // A view into the resource, not a copy, so r has to stay alive and unchanged until the
        // skinning call returns.
        weights = r.weights;
    } else {
        joint_matrices = {};
    }
    std::vector<glm::vec3> out;
    out.reserve(r.vertices.size());
    mesh::skin_morphed_positions(r.vertices, morph_weights, r.morph_target_positions, joints, weights,
                                 joint_matrices, out);
    return out;
}

// The normal of a hit triangle once its corners are skinned; none for a
// triangle the skin collapses.
std::optional<glm::vec3> skinned_face_normal(const MeshResource& r, std::uint32_t triangle,
                                             std::span<const glm::mat4> joint_matrices) {
    // The number counts into collision.indices, the list bind_pose_tree builds from; a triangle
    // number from another list would pick the wrong corners.
    if (triangle >= r.collision.indices.size()) return std::nullopt;
    std::array<glm::vec3, 3> corners;
    std::array<glm::uvec4, 3> joints;
    std::array<glm::vec4, 3> weights;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t v = r.collision.indices[triangle][k];
        if (v >= r.vertices.size() || v >= r.joints.size() || v >= r.weights.size()) return std::nullopt;
        corners[k] = r.vertices[v];
        joints[k] = glm::uvec4(r.joints[v][0], r.joints[v][1], r.joints[v][2], r.joints[v][3]);
        weights[k] = r.weights[v];
    }
    std::vector<glm::vec3> moved;
    moved.reserve(3);
    mesh::skin_positions(corners, joints, weights, joint_matrices, moved);
    const glm::vec3 n = glm::cross(moved[1] - moved[0], moved[2] - moved[0]);
    const float length = glm::length(n);
    // Written as a negated test so that a NaN length is refused along with zero; the division
    // below would otherwise spread it.
    if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
    return n / length;
}

// A mesh-space normal in world space; none when the matrix flattens it.
glm::vec3 world_normal(const glm::mat4& world_inverse, const glm::vec3& normal) {
    // The inverse transpose keeps a normal perpendicular to its surface under uneven scale. With x
    // doubled, (1, 1, 0) turns into (0.5, 1, 0) before it is normalised; the mat3 drops the
    // translation.
    const glm::vec3 turned = glm::transpose(glm::mat3(world_inverse)) * normal;
    const float length = glm::length(turned);
    // "None" is the zero vector here, so a caller that needs a direction has to test for it.
    return length > 0.0f && std::isfinite(length) ? turned / length : glm::vec3(0.0f);
}

}  // namespace

Mesh::Mesh(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {}

float Mesh::bounds_scale() const { return std::abs(data.b_volume_skin_multiplier); }

std::optional<BoundingBox> Mesh::data_box() const {
    MeshResourceItem resource = mesh_resource.resolved();
    if (!resource) return std::nullopt;
    return resource.read()->bbox;
}

void Mesh::set_mesh_resource() {
    std::vector<std::optional<BoundingBox>> boxes;
    MeshResourceItem resource = mesh_resource.resolved();
    if (!resource) {
        joint_boxes.clear();
        return;
    }
    {
        // The guard lives only in this block, while the boxes are collected in a local vector;
        // joint_boxes is replaced in one step afterwards.
        auto r = resource.read();
        if (!has_skin_rows(*r)) {
            joint_boxes.clear();
            return;
        }
        for (std::size_t v = 0; v < r->vertices.size(); ++v) {
            // Negative and positive morph offsets are summed apart, so the span holds for any mix
            // of weights from 0 to 1. A vertex at x = 5 with offsets +2 and -1 spans 4..7.
            glm::vec3 below(0.0f);
            glm::vec3 above(0.0f);
            for (const auto& target : r->morph_target_positions) {
                if (v >= target.size()) continue;
                below += glm::min(target[v], glm::vec3(0.0f));
                above += glm::max(target[v], glm::vec3(0.0f));
            }
            const BoundingBox span{r->vertices[v] + below, r->vertices[v] + above};
            for (int k = 0; k < 4; ++k) {
                // A joint without influence must not have its box stretched by this vertex. The
                // negated test skips a NaN weight as well.
                if (!(r->weights[v][k] > 0.0f)) continue;
                const std::size_t joint = r->joints[v][k];
                // Boxes are indexed by joint number, so the vector grows to the highest joint in
                // use: joint 6 needs seven slots. Joints that move nothing keep an empty slot.
                if (joint >= boxes.size()) boxes.resize(joint + 1);
                merge(boxes[joint], span);
            }
        }
    }
    joint_boxes = std::move(boxes);
    bounds_changed = true;
}

void Mesh::update_skin_bounds(const std::vector<glm::mat4>& joint_matrices) {
    // Raised before the early return, because clearing the bounds is a change too.
    bounds_changed = true;
    MeshResourceItem resource = mesh_resource.resolved();
    if (!resource) {
        log_error(log_target, "mesh '{}': exact skin bounds asked for without a mesh resource", base_.name);
        skin_bounds.reset();
        skin_sphere.reset();
        return;
    }
    std::optional<BoundingBox> box;
    {
        auto r = resource.read();
        // No morph weights are passed, so these bounds follow the joints alone.
        std::vector<glm::vec3> skinned = posed_positions(*r, joint_matrices, {});
        auto built = CollisionMesh::build(skinned, r->indices);
        if (built) box = built->bounding_box();
        if (!built)
            log_warning(log_target, "mesh '{}': no triangle mesh for the skin bounds, bounding the skinned vertices: {}",
                        base_.name, built.error().message());
        // Without triangles to bound, every skinned vertex bounds the shape.
        if (!box)
            for (const glm::vec3& p : skinned) merge(box, BoundingBox{p, p});
    }
    skin_bounds = box;
    skin_sphere.reset();
    // Centred on the box with half its diagonal as radius, so the corners lie on the sphere: a box
    // of 2 by 4 by 4 has diagonal 6 and radius 3.
    if (box) skin_sphere = BoundingSphere{(box->min + box->max) * 0.5f, glm::length(box->max - box->min) * 0.5f};
}

bool Mesh::animate_skin(const std::vector<glm::mat4>& joint_matrices) {
    if (joint_boxes.empty()) return false;
    // Starts inside out, so the first moved corner sets both ends. The any flag keeps this state
    // from being stored when no joint has both a box and a matrix.
    BoundingBox box{glm::vec3(float_max), glm::vec3(-float_max)};
    bool any = false;
    for (std::size_t j = 0; j < joint_boxes.size() && j < joint_matrices.size(); ++j) {
        if (!joint_boxes[j]) continue;
        any = true;
        const BoundingBox& b = *joint_boxes[j];
        // Each bit of the number picks min or max on one axis: 5 is binary 101, giving max x, min
        // y, max z. All eight are needed, since a rotation can make any of them the outermost.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                              corner & 4 ? b.max.z : b.min.z};
            const glm::vec3 moved(joint_matrices[j] * glm::vec4(p, 1.0f));
            box.min = glm::min(box.min, moved);
            box.max = glm::max(box.max, moved);
        }
    }
    if (!any) return false;
    // A pose that gives exactly the same box leaves bounds_changed alone, so a still skeleton
    // reports no change.
    if (skin_bounds && *skin_bounds == box) return false;
    skin_bounds = box;
    const glm::vec3 half = (box.max - box.min) * 0.5f;
    skin_sphere = BoundingSphere{(box.min + box.max) * 0.5f, glm::length(half)};
    bounds_changed = true;
    return true;
}

BoundingBox Mesh::world_bounds() const {
    if (skin_bounds) {
        const glm::vec3 centre = (skin_bounds->min + skin_bounds->max) * 0.5f;
        // The absolute value keeps min below max for a negative multiplier. On one axis, 0..10
        // with 1.1 has centre 5 and half 5.5, giving -0.5..10.5. The resource's own box below gets
        // no margin.
        const glm::vec3 half =
            std::abs(data.b_volume_skin_multiplier) * (skin_bounds->max - skin_bounds->min) * 0.5f;
        return BoundingBox{centre - half, centre + half};
    }
    MeshResourceItem resource = mesh_resource.resolved();
    if (!resource) return MeshResource::empty_box();
    return resource.read()->bbox;
}

std::shared_ptr<const TriangleTree> Mesh::bind_pose_tree(const MeshResource& resource) const {
    // Held through the build, so concurrent readers wait for one tree instead of building several.
    // The shared pointer keeps a tree alive for its caller after another replaces it.
    std::lock_guard lock(bind_tree_lock_);
    // Reuse depends on the hash changing with the geometry. An empty result is not reused: the
    // next call tries the build again.
    if (bind_tree_ && bind_tree_resource_ == resource.id && bind_tree_hash_ == resource.hash) return bind_tree_;
    bind_tree_.reset();
    // The collision copy has been checked: its build does not fail.
    auto tree = TriangleTree::build(resource.collision.vertices, resource.collision.indices);
    if (tree && tree->triangle_count() > 0) bind_tree_ = std::make_shared<const TriangleTree>(std::move(tree).value());
    bind_tree_resource_ = resource.id;
    bind_tree_hash_ = resource.hash;
    return bind_tree_;
}

void Mesh::prepare_ray_tests() const {
    // The tree is discarded here but stays cached, which moves the cost of the build ahead of the
    // first ray.
    if (MeshResourceItem resource = mesh_resource.resolved()) bind_pose_tree(*resource.read());
}

std::optional<MeshRayHit> Mesh::raycast(const Ray& ray, const glm::mat4& world,
                                        std::span<const glm::mat4> joint_matrices, bool skinned) const {
    MeshResourceItem resource = mesh_resource.resolved();
    if (!resource) return std::nullopt;
    auto r = resource.read();
    const auto tree = bind_pose_tree(*r);
    if (!tree) return std::nullopt;
    const auto hit = tree->cast(ray, true);
    if (!hit) return std::nullopt;
    glm::vec3 normal = hit->normal;
    // Only the normal follows the pose; hit and distance stay those of the bind pose. If the
    // skinned triangle has no usable normal, the bind-pose one stands.
    if (skinned && has_skin_rows(*r))
        normal = skinned_face_normal(*r, hit->triangle, joint_matrices).value_or(normal);
    // The tree answers with a ray parameter: 2 along a direction of length 3 is a distance of 6.
    return MeshRayHit{hit->distance * glm::length(ray.direction), world_normal(glm::inverse(world), normal),
                      hit->triangle};
}

std::optional<MeshRayHit> Mesh::raycast_skinned(const Ray& ray, const glm::mat4& world,
                                                std::span<const glm::mat4> joint_matrices) const {
    MeshResourceItem resource = mesh_resource.resolved();
    if (!resource) return std::nullopt;
    auto r = resource.read();
    // Built for this one call and never cached, so the cost grows with the mesh on each ray.
    auto tree = TriangleTree::build(posed_positions(*r, joint_matrices, {}), r->indices);
    if (!tree) {
        log_warning(log_target, "mesh '{}': no triangle tree for the skinned ray test: {}", base_.name,
                    tree.error().message());
        return std::nullopt;
    }
    const auto hit = tree->cast(ray, true);
    if (!hit) return std::nullopt;
    const glm::vec3 normal = hit->back_face ? -hit->normal : hit->normal;
    return MeshRayHit{hit->distance * glm::length(ray.direction), world_normal(glm::inverse(world), normal),
                      hit->triangle};
}

std::optional<MeshRayHit> Mesh::raycast(const Ray&, const Ray& local_ray, const glm::mat4&,
                                        const glm::mat4& world_inverse,
                                        const std::optional<std::vector<glm::mat4>>& joint_matrices,
                                        const std::optional<std::vector<float>>& morph_weights, bool two_sided,
                                        bool smooth) const {
    MeshResourceItem resource = mesh_resource.resolved();
    if (!resource) return std::nullopt;
    auto r = resource.read();
    // Null or empty matrices, or incomplete rows, fall back to the unskinned shape; morphing is
    // decided separately, so either can apply alone.
    const bool skinned = joint_matrices && !joint_matrices->empty() && has_skin_rows(*r);
    const bool morphed = morph_weights && !morph_weights->empty() && !r->morph_target_positions.empty();

    // A posed shape gets a tree of its own; the bind pose keeps one.
    std::shared_ptr<const TriangleTree> tree;
    // Declared outside the branch because the smooth normal below still needs the posed corners.
    std::vector<glm::vec3> posed;
    if (skinned || morphed) {
        posed = posed_positions(*r, skinned ? std::span<const glm::mat4>(*joint_matrices) : std::span<const glm::mat4>(),
                                morphed ? std::span<const float>(*morph_weights) : std::span<const float>());
        auto built = TriangleTree::build(posed, r->indices);
        if (!built) {
            log_warning(log_target, "mesh '{}': no triangle tree for the posed ray test: {}", base_.name,
                        built.error().message());
            return std::nullopt;
        }
        tree = std::make_shared<const TriangleTree>(std::move(built).value());
    } else {
        tree = bind_pose_tree(*r);
        if (!tree) return std::nullopt;
    }
    const auto hit = tree->cast(local_ray, two_sided);
    if (!hit) return std::nullopt;

    glm::vec3 normal = hit->normal;
    // The stored vertex normals belong to the unskinned shape.
    if (smooth && !skinned) {
        const glm::vec3 point = local_ray.origin + local_ray.direction * hit->distance;
        // The identity matrix keeps the result in mesh space; world_normal does the only
        // conversion, at the end.
        const auto interpolated =
            r->interpolated_normal(point, hit->triangle, glm::mat4(1.0f), morphed ? posed : r->collision.vertices);
        // A zero normal cannot be normalised, so the face normal is kept.
        if (interpolated && glm::length(*interpolated) > 0.0f) normal = glm::normalize(*interpolated);
    }
    // Comes after smoothing so that an interpolated normal is turned as well.
    if (hit->back_face) normal = -normal;
    // The distance stays a parameter of local_ray, not multiplied by the direction's length as in
    // the other two tests.
    return MeshRayHit{hit->distance, world_normal(world_inverse, normal), hit->triangle};
}

}  // namespace tavik
