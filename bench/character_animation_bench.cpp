// One frame of a crowd: 12 skinned characters of 60 joints each, every one
// playing two clips that blend half and half over all its joints. A frame
// samples both clips into the joints, evaluates the layered poses, computes
// the skin matrices and rebuilds each character's skin bounds (Arg 0: from
// the joint boxes, Arg 1: from every vertex).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "helper/console_log.hpp"
#include "helper/math.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/loader/model_nodes.hpp"
#include "state/state.hpp"

namespace {

using namespace tavik;

constexpr int character_count = 12;
constexpr int joint_count = 60;
constexpr int chain_length = 20;  // three chains from the first joint
constexpr float bone_length = 0.1f;

// The bind-pose offset of joint j from its parent.
glm::vec3 bone_offset(int j) {
    if (j == 0) return {0, 1, 0};
    const int chain = (j - 1) / chain_length;
    const float side = chain == 0 ? 0.0f : (chain == 1 ? -1.0f : 1.0f);
    return {side * bone_length, bone_length, 0};
}

int parent_of(int j) { return j == 0 ? -1 : ((j - 1) % chain_length == 0 ? 0 : j - 1); }

// A small box of eight vertices around each joint, bound to it and (by a
// third) to its parent.
MeshResourceItem character_mesh(const std::vector<glm::vec3>& joint_positions) {
    std::vector<glm::vec3> vertices;
    std::vector<Triangle> triangles;
    std::vector<std::array<std::uint32_t, 4>> joints;
    std::vector<glm::vec4> weights;
    for (int j = 0; j < joint_count; ++j) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 offset{corner & 1 ? 0.04f : -0.04f, corner & 2 ? 0.04f : -0.04f, corner & 4 ? 0.04f : -0.04f};
            vertices.push_back(joint_positions[std::size_t(j)] + offset);
            const int parent = std::max(parent_of(j), 0);
            joints.push_back({std::uint32_t(j), std::uint32_t(parent), 0, 0});
            weights.emplace_back(2.0f / 3.0f, 1.0f / 3.0f, 0, 0);
        }
        const std::uint32_t faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                            {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
        for (const auto& f : faces) triangles.push_back({first + f[0], first + f[1], first + f[2]});
    }
    MeshResource r = MeshResource::from_geometry("character", vertices, triangles, {}, {}, {}, {});
    r.joints = std::move(joints);
    r.weights = std::move(weights);
    return MeshResourceItem::make(std::move(r));
}

// A looping clip turning every joint back and forth about one axis over a
// second, in 30 linear keys (a channel animates one part of its joint: the
// translations stay those of the rest pose).
ComponentItem swing_clip(const std::string& name, const std::vector<NodeItem>& joint_nodes, glm::vec3 axis) {
    ComponentItem item = ComponentItem::make_as<Animation>(name);
    auto guard = item.write();
    auto* clip = component::as<Animation>(*guard);
    for (std::size_t j = 0; j < joint_nodes.size(); ++j) {
        AnimationChannel channel;
        channel.target = RefOrValue<NodeItem>::value(joint_nodes[j]);
        for (int key = 0; key <= 30; ++key) {
            const float t = float(key) / 30.0f;
            channel.times.push_back(t);
            const glm::quat q = glm::angleAxis(0.3f * std::sin(6.2831853f * t + float(j) * 0.1f), axis);
            channel.rotations.push_back({q.x, q.y, q.z, q.w});
        }
        clip->channels.push_back(std::move(channel));
    }
    clip->to = 1.0f;
    clip->duration = 1.0f;
    clip->looped = true;
    clip->layer_type = AnimationLayerType::Blend;
    clip->weight = 0.5f;
    return item;
}

// Answers the character's mesh component.
ComponentItem add_character(Scene& scene, int index, bool exact_bounds) {
    NodeItem root = Node::create("character " + std::to_string(index));
    root.write()->add_component(ComponentItem::make_as<Transformation>(
        "place", glm::vec3(float(index) * 2.0f, 0, 0), glm::vec3(0), glm::vec3(1)));
    scene.add_node(root);
    model_nodes::add_self_instance(root);

    std::vector<NodeItem> joint_nodes;
    std::vector<glm::vec3> bind_positions;
    for (int j = 0; j < joint_count; ++j) {
        NodeItem node = Node::create("joint " + std::to_string(j));
        const glm::vec3 offset = bone_offset(j);
        const int parent = parent_of(j);
        bind_positions.push_back(parent < 0 ? offset : bind_positions[std::size_t(parent)] + offset);
        {
            auto w = node.write();
            w->add_component(ComponentItem::make_as<Transformation>("t", offset, glm::vec3(0), glm::vec3(1)));
            ComponentItem joint = ComponentItem::make_as<Joint>(w->name);
            {
                auto* record = component::as<Joint>(*joint.write());
                record->inverse_bind = glm::translate(glm::mat4(1.0f), -bind_positions.back());
                record->root = parent < 0;
                record->pose = Joint::pose_from_node(*w);
                record->local = math::trs_matrix(*record->pose);
                record->changed = true;
            }
            w->add_component(joint);
        }
        Node::add_child(parent < 0 ? root : joint_nodes[std::size_t(parent)], node);
        joint_nodes.push_back(node);
    }

    NodeItem body = Node::create("body");
    ComponentItem mesh;
    {
        auto w = body.write();
        mesh = ComponentItem::make_as<Mesh>("body");
        {
            auto* m = component::as<Mesh>(*mesh.write());
            m->mesh_resource = RefOrValue<MeshResourceItem>::value(character_mesh(bind_positions));
            m->update_skin_bbox_on_animation = exact_bounds;
            m->set_mesh_resource();
        }
        w->add_component(mesh);
        for (const auto& joint : joint_nodes) w->skin_joints.push_back(RefOrValue<NodeItem>::value(joint));
    }
    Node::add_child(root, body);
    model_nodes::add_self_instance(body);

    for (const auto& [name, axis] : {std::pair{"walk", glm::vec3(1, 0, 0)}, std::pair{"wave", glm::vec3(0, 0, 1)}}) {
        ComponentItem clip = swing_clip(name, joint_nodes, axis);
        root.write()->add_component(clip);
        component::as<Animation>(*clip.write())->play();
    }
    return mesh;
}

std::optional<BoundingBox> skin_bounds(const ComponentItem& mesh) {
    return component::as<Mesh>(*mesh.read())->skin_bounds;
}

void twelve_characters_two_layers(benchmark::State& state) {
    console_log::set_console_enabled(false);
    State engine{AudioOutputHandle::make()};
    Scene& scene = engine.add_scene("crowd");
    std::vector<ComponentItem> meshes;
    for (int i = 0; i < character_count; ++i) meshes.push_back(add_character(scene, i, state.range(0) != 0));
    std::uint64_t time_us = 1'000'000;
    std::uint64_t frame = 1;
    engine.update(time_us, 1.0f, frame++);  // the clips start on their first frame
    const auto first_bounds = skin_bounds(meshes.back());
    for (auto _ : state) {
        time_us += 16'667;
        engine.update(time_us, 1.0f, frame++);
    }
    // A crowd that stands still measures nothing.
    if (!first_bounds || skin_bounds(meshes.back()) == first_bounds)
        state.SkipWithError("the characters' bounds did not follow their clips");
    state.counters["joints_per_frame"] = character_count * joint_count;
    state.SetItemsProcessed(state.iterations() * character_count);
    state.SetLabel(state.range(0) != 0 ? "exact skin bounds" : "skin bounds from joint boxes");
}
BENCHMARK(twelve_characters_two_layers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
