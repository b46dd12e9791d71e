// The once-a-frame preparation of a scene renderer: settings, the scene-wide
// uniform and lights, then the nodes, looked at only where they were written.
#include <algorithm>

#include "helper/console_log.hpp"
#include "rendering/scene_renderer.hpp"
#include "state/scene/components/component_roles.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::rendering::scene_renderer";

// Everything of a shape but the placement, which moves bounds but changes no list.
bool same_lists(NodeShape a, const NodeShape& b) {
    // The parameter is a by-value copy, so overwriting its local takes the placement out of the
    // comparison and leaves the caller's shape as it was.
    a.local = b.local;
    return a == b;
}

void append_descendants(const NodeItem& node, std::vector<NodeItem>& out) {
    // Copied rather than referenced, since the temporary that read() returns is gone at the end of
    // this statement.
    const std::vector<NodeItem> children = node.read()->children;
    for (const NodeItem& below : collect_render_nodes(children, false)) out.push_back(below);
}

}  // namespace

void SceneRenderer::update(Scene& scene, const Rendering& rendering) {
    clear_color_ = {rendering.clear_color.r, rendering.clear_color.g, rendering.clear_color.b, 1.0};
    settings_.shadow = rendering.shadow;
    settings_.shadow_map_resolution = rendering.shadow_map_resolution;
    settings_.shadow_max_distance = rendering.shadow_max_distance;
    settings_.distance_sorting = rendering.distance_sorting;
    settings_.ssao = rendering.ssao;
    settings_.ssao_strength = rendering.ssao_strength;
    settings_.ssao_radius = rendering.ssao_radius;
    settings_.ssao_bias = rendering.ssao_bias;
    // Unlike the values above, which are copied each frame, this one is acted on only when it
    // changes.
    if (rendering.ssao_half_res != settings_.ssao_half_res) {
        settings_.ssao_half_res = rendering.ssao_half_res;
        ssao_textures_.set_half_res(rendering.ssao_half_res);
        forget_camera_ssao();
    }
    // Comes before the two writes, since on changed scene data it resets written_scene_ and
    // written_lights_.
    follow_scene_data(scene);
    write_scene_uniform(scene, rendering);
    write_lights(scene, rendering.shadow);
    // Remaking the atlas destroys its old texture and views, so the groups that bind them are
    // rebuilt in the same frame.
    if (shadows_.update_atlas(scene.lights, pipelines_.max_lights(), rendering.shadow_map_resolution, rendering.shadow))
        rebuild_camera_groups();
    occlusion_setting_ = rendering.occlusion_culling;
    prepare_nodes(scene);
    clear_joint_changes();
    // With the display off the lists stay as they were and nothing is drawn.
    if (debug_switches_.any()) debug_volumes_.upload(gather_debug_volumes(scene, render_nodes_, debug_switches_));
}

void SceneRenderer::follow_scene_data(Scene& scene) {
    // Reads and lowers the flag in one step, so the work below runs once per change.
    if (!std::exchange(scene.data_changed, false)) return;
    // The render items of every material are made again when the render state next looks.
    const auto mark = [](const ComponentItem& item) {
        auto guard = item.write();
        if (auto* material = component::as<Material>(*guard)) material->changed = true;
    };
    for (const auto& [id, item] : scene.materials) mark(item);
    // The draw lists' materials are marked too, so one that scene.materials lacks is not missed; a
    // material in both is marked twice, to the same effect.
    for (const ComponentItem& item : draw_lists_.materials) mark(item);
    log_info(log_target, "scene data changed -> recreate materials/lights/pipelines");
    written_scene_.reset();
    written_lights_.reset();
    pipelines_.create_pipelines(true);
}

void SceneRenderer::prepare_nodes(Scene& scene) {
    const bool culling = occlusion_setting_ && occlusion_ != nullptr;
    const RenderNodeWatch::Changes changes = node_watch_.take(scene);
    // Every look runs, so that each takes its change flags this frame.
    const bool resources = render_data_.resource_changed();
    const bool materials = used_material_changed();
    // Each of these can make the kept lists stale as a whole, so the loop over written nodes is
    // then skipped. On the first frame prepared_ is still false.
    bool rebuild = !prepared_ || changes.roots_changed || culling != prepared_with_culling_ || resources || materials;
    std::vector<NodeItem> placed;  // nodes whose own placement changed: their subtrees' bounds move
    for (const NodeItem& node : changes.written) {
        if (rebuild) break;
        const auto known = shapes_.find(node.identity());
        // shapes_ holds the nodes of the last rebuild, so an unknown identity is a node the
        // current lists were built without.
        if (known == shapes_.end()) {
            rebuild = true;
            break;
        }
        const NodeShape shape = node_shape(scene, node);
        if (!same_lists(shape, known->second)) {
            rebuild = true;
            break;
        }
        // A node that only moved keeps the lists: its stored local is renewed for the next frame's
        // comparison, and its subtree's bounds are refreshed further down. A node whose skinned
        // flag flipped has already ended the loop above.
        if (shape.local != known->second.local) {
            known->second.local = shape.local;
            placed.push_back(node);
        }
    }
    if (rebuild) {
        rebuild_nodes(scene, culling);
        return;
    }

    const std::uint64_t buffers_version = render_data_.version();
    render_data_.begin_refresh();
    // written_instances runs parallel to written: entry i belongs to node i.
    for (std::size_t i = 0; i < changes.written.size(); ++i)
        render_data_.refresh(changes.written[i], changes.written_instances[i]);
    // Skinned nodes are refreshed even when nobody wrote them; those in changes.written were done
    // just above and are passed over.
    for (const NodeItem& node : skinned_nodes_)
        if (std::none_of(changes.written.begin(), changes.written.end(),
                         [&](const NodeItem& written) { return written.same(node); }))
            render_data_.refresh(node, {});
    // A buffer made anew (an instance list that grew or shrank) changes what the draws bind.
    if (render_data_.version() != buffers_version) {
        rebuild_nodes(scene, culling);
        return;
    }
    // Bounds are worked out from render_data_, so this follows the refreshes. If P moved and has a
    // child C, the list is P, C and then the skinned nodes; a node can stand in it more than once.
    std::vector<NodeItem> moved = changes.written;
    for (const NodeItem& node : placed) append_descendants(node, moved);
    moved.insert(moved.end(), skinned_nodes_.begin(), skinned_nodes_.end());
    cull_records_.refresh_bounds(moved, render_data_);
    refresh_centers(draw_lists_, moved, render_data_);
}

void SceneRenderer::rebuild_nodes(Scene& scene, bool culling) {
    render_nodes_ = collect_render_nodes(scene.nodes, false);
    // The cull records and the draw lists are both built from the render data, so it has to take
    // in the new nodes first.
    render_data_.update(render_nodes_);
    cull_records_.update(render_nodes_, render_data_, culling);
    draw_lists_ = build_draw_lists(scene, collect_render_nodes(scene.nodes, true), render_data_);

    shapes_.clear();
    skinned_nodes_.clear();
    joints_.clear();
    for (const NodeItem& node : render_nodes_) {
        const NodeShape& shape = shapes_.insert_or_assign(node.identity(), node_shape(scene, node)).first->second;
        if (shape.skinned) skinned_nodes_.push_back(node);
        const ComponentItem joint = component::find_first<JointRole>(node.read()->components);
        if (joint) joints_.push_back(joint);
    }
    used_materials_.clear();
    for (const ComponentItem& material : draw_lists_.materials) {
        // Takes marks left from before the rebuild, so used_material_changed does not answer to
        // them next frame. used_materials_[i] must stay the shape of draw_lists_.materials[i],
        // since the two are compared by index.
        material.change_mark().take_for_render();
        used_materials_.push_back(material_shape(material));
    }
    prepared_ = true;
    prepared_with_culling_ = culling;
}

// Goes on through the list after a hit, so that no mark is left over for a later frame. A material
// that was written but kept its shape does not count as changed.
bool SceneRenderer::used_material_changed() {
    bool changed = false;
    for (std::size_t i = 0; i < draw_lists_.materials.size() && i < used_materials_.size(); ++i) {
        const ComponentItem& material = draw_lists_.materials[i];
        if (!material.change_mark().take_for_render()) continue;
        const MaterialShape now = material_shape(material);
        if (now == used_materials_[i]) continue;
        used_materials_[i] = now;
        changed = true;
    }
    return changed;
}

void SceneRenderer::clear_joint_changes() {
    for (const ComponentItem& joint : joints_) {
        {
            auto j = joint.read();
            const auto* role = dynamic_cast<const JointRole*>(&*j);
            // Looking through read access first means write() is called only for joints that
            // changed; the block ends the read access before the write access begins.
            if (role == nullptr || !role->joint_changed()) continue;
        }
        auto j = joint.write();
        if (auto* role = dynamic_cast<JointRole*>(&*j); role != nullptr) role->clear_joint_changed();
    }
}

}  // namespace tavik
