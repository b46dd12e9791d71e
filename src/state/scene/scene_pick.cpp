// Which mesh instances a ray hits. Each instance has its own world matrix, so
// the ray is taken into every instance's space; nodes with pick_bbox_first get
// a cheap box test before their triangles are read. A pick over the whole
// scene reads the nodes and matrices from the scene's pick index.
#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_inverse.hpp>

#include "helper/checked.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/scene.hpp"

namespace tavik {

namespace {

struct Candidate {
    NodeItem node;
    glm::mat4 world{1.0f};
    glm::mat4 world_inverse{1.0f};
    std::uint32_t instance_id = 0;
    Ray local_ray;
    float box_distance = 0.0f;
};

// Stable and total: NaN distances sort after every number.
template <typename T>
void sort_by_distance(std::vector<T>& list, float T::*distance) {
    std::stable_sort(list.begin(), list.end(),
                     [distance](const T& a, const T& b) { return checked::less_nan_last(a.*distance, b.*distance); });
}

// Slab test against a solid box: a ray starting inside hits at 0. An empty
// box (min above max) is never hit.
std::optional<float> ray_box_distance(const Ray& ray, const BoundingBox& box) {
    float near = 0.0f;
    float far = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis];
        float direction = ray.direction[axis];
        float low = box.min[axis];
        float high = box.max[axis];
        if (!(low <= high)) return std::nullopt;
        if (direction == 0.0f) {
            if (origin < low || origin > high) return std::nullopt;
            continue;
        }
        float t0 = (low - origin) / direction;
        float t1 = (high - origin) / direction;
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return std::nullopt;
    }
    return near;
}

bool is_invertible(const glm::mat4& m) {
    float determinant = glm::determinant(m);
    return std::isfinite(determinant) && determinant != 0.0f;
}

// Phase one: the instances that may be hit, split into box-tested ones (with
// their box distance) and untested ones. Answers true when picking may stop.
bool collect_candidates(const NodeItem& item, const Ray& ray, const PickOptions& options, const PickFilter& filter,
                        std::vector<Candidate>& boxed, std::vector<Candidate>& untested) {
    // What the node decides is read under its lock; the filter then runs with
    // the node unlocked, since it may well read the node it is asked about.
    std::vector<InstanceItem> instances;
    std::optional<BoundingBox> box_first;
    {
        auto n = item.read();
        if (!options.include_hidden && !n->is_visible_in_hierarchy()) return false;
        if (!options.ignore_pickable && !n->settings.pickable) return false;
        ComponentItem mesh_item = component::find_first<MeshRole>(n->components);
        if (!mesh_item) return false;
        auto mesh_guard = mesh_item.read();
        // A mesh type without ray tests cannot be picked.
        const auto* mesh = component::as<MeshPickRole>(*mesh_guard);
        if (!mesh || !mesh_guard->is_enabled()) return false;
        if (n->settings.pick_bbox_first) box_first = mesh->local_bounds();
        instances = n->instances;
    }
    if (filter && !filter(item, std::nullopt)) return false;

    for (const auto& instance : instances) {
        std::uint32_t instance_id = instance.read()->id;
        if (filter && !filter(item, instance_id)) continue;
        glm::mat4 world;
        {
            auto i = instance.read();
            if (!i->visible) continue;
            if (!options.ignore_pickable && !i->pickable) continue;
            if (std::abs(i->world_alpha) < 1e-6f) continue;
            world = i->world_transform;
        }
        // A matrix without inverse has no space to take the ray into.
        if (!is_invertible(world)) continue;
        glm::mat4 inverse = glm::inverse(world);
        Ray local{glm::vec3(inverse * glm::vec4(ray.origin, 1.0f)), glm::vec3(inverse * glm::vec4(ray.direction, 0.0f))};
        Candidate candidate{item, world, inverse, instance_id, local, 0.0f};
        if (box_first) {
            auto distance = ray_box_distance(local, *box_first);
            if (!distance) continue;
            candidate.box_distance = *distance;
            boxed.push_back(std::move(candidate));
        } else {
            untested.push_back(std::move(candidate));
        }
        if (options.first_only && options.bbox_only && !boxed.empty()) return true;
    }
    return false;
}

// The same phase from the scene's pick index, for the default options: the
// node's own checks and its instances' matrices come from the index, and the
// filter is asked only about nodes whose boxes the ray meets (or that have no
// box test).
void collect_indexed_candidates(const PickIndexNode& entry, const Ray& ray, const PickFilter& filter,
                                std::vector<Candidate>& boxed, std::vector<Candidate>& untested) {
    NodeItem node;
    bool asked = false;
    for (const PickIndexInstance& instance : entry.instances) {
        const Ray local{glm::vec3(instance.world_inverse * glm::vec4(ray.origin, 1.0f)),
                        glm::vec3(instance.world_inverse * glm::vec4(ray.direction, 0.0f))};
        std::optional<float> distance;
        if (entry.box_first) {
            distance = ray_box_distance(local, *entry.box_first);
            if (!distance) continue;
        }
        if (!node) {
            node = entry.node.lock();
            if (!node) return;
        }
        if (filter) {
            if (!asked && !filter(node, std::nullopt)) return;
            asked = true;
            if (!filter(node, instance.id)) continue;
        }
        Candidate candidate{node, instance.world, instance.world_inverse, instance.id, local, distance.value_or(0.0f)};
        (distance ? boxed : untested).push_back(std::move(candidate));
    }
}

glm::vec3 point_on(const Ray& ray, float distance) { return ray.origin + ray.direction * distance; }

// Phase two: the exact tests, box-tested candidates nearest first.
std::vector<PickHit> test_candidates(Scene& scene, std::vector<Candidate> boxed, std::vector<Candidate> untested,
                                     const Ray& ray, const PickOptions& options) {
    sort_by_distance(boxed, &Candidate::box_distance);

    std::vector<PickHit> hits;
    if (options.bbox_only && !boxed.empty()) {
        for (const auto& c : boxed) {
            hits.push_back(PickHit{std::nullopt, std::nullopt, c.node, c.box_distance, point_on(ray, c.box_distance),
                                   c.instance_id});
            if (options.first_only) break;
        }
        return hits;
    }

    std::vector<Candidate> work = std::move(boxed);
    work.insert(work.end(), std::make_move_iterator(untested.begin()), std::make_move_iterator(untested.end()));
    for (const auto& c : work) {
        ComponentItem material_item = scene.material_of_node(c.node);
        const std::optional<std::vector<glm::mat4>> joints = node::compute_skin_joint_matrices(c.node, true);
        // The weights read every component of the node, the mesh among them:
        // they are gathered before the mesh is locked for the ray test.
        ComponentItem mesh_item;
        std::optional<std::vector<float>> morph_weights;
        {
            auto n = c.node.read();
            mesh_item = component::find_first<MeshRole>(n->components);
            morph_weights = n->morph_target_weights();
        }
        if (!mesh_item) continue;
        auto mesh_guard = mesh_item.read();
        auto material_guard = material_item.read();
        const auto* material = component::as<Material>(*material_guard);
        if (!material) continue;

        const auto* mesh = component::as<MeshPickRole>(*mesh_guard);
        if (!mesh) continue;
        auto hit = mesh->raycast(ray, c.local_ray, c.world, c.world_inverse, joints, morph_weights,
                                 !material->data.backface_culling, material->data.smooth_shading);
        if (!hit) continue;
        hits.push_back(PickHit{hit->normal, hit->triangle_index, c.node, hit->distance, point_on(ray, hit->distance),
                               c.instance_id});
        if (options.first_only) return hits;
    }
    sort_by_distance(hits, &PickHit::distance);
    return hits;
}

}  // namespace

std::vector<PickHit> Scene::pick_meshes(const std::vector<NodeItem>& candidates, const Ray& ray,
                                        const PickOptions& options, const PickFilter& filter) {
    std::vector<Candidate> boxed;
    std::vector<Candidate> untested;
    for (const auto& item : candidates)
        if (collect_candidates(item, ray, options, filter, boxed, untested)) break;
    return test_candidates(*this, std::move(boxed), std::move(untested), ray, options);
}

void Scene::prepare_picks() {
    for (const ScenePickIndex::Root& root : pick_index.refresh(nodes))
        for (const PickIndexNode& entry : root.nodes) {
            const NodeItem node = entry.node.lock();
            if (!node) continue;
            const ComponentItem mesh_item = component::find_mesh(node.read()->components);
            if (!mesh_item) continue;
            auto mesh = mesh_item.read();
            if (const auto* pick = component::as<MeshPickRole>(*mesh)) pick->prepare_ray_tests();
        }
}

std::optional<PickHit> Scene::pick_first_node_at(const Ray& ray, const PickFilter& filter) {
    std::vector<Candidate> boxed;
    std::vector<Candidate> untested;
    for (const ScenePickIndex::Root& root : pick_index.refresh(nodes))
        for (const PickIndexNode& entry : root.nodes) collect_indexed_candidates(entry, ray, filter, boxed, untested);
    auto hits = test_candidates(*this, std::move(boxed), std::move(untested), ray, PickOptions{});
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

}  // namespace tavik
