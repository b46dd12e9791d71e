/*
 * Draws the glow around a car from copies of its own body mesh, pushed slightly outwards and made
 * additive. Each car has two slots: slot 0 for zap and electro, slot 1 for bomb and turbo.
 * create_shells starts loading a copy when a slot is first needed, and the load's end stores the
 * finished node in the shared pointer shell.made. update_shells takes it over from there, then
 * shows, hides and colours it from shell_looks. remove_shells cancels running loads and empties
 * the slots, after which they can be requested again.
 */
#include "weapons/car_shells.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string_view>
#include <tuple>

#include <glm/geometric.hpp>

#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "weapons/shot_ops.hpp"

namespace tavik_quil::weapons::shells {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr float shell_offset = 0.02f;
constexpr float position_grid = 1e-4f;
// How fast the phase of each slot runs, per second.
constexpr std::array<float, 2> spins{3.5f, 2.0f};
// Texture cells of the 256 page: x, y and size.
constexpr std::array<glm::vec3, 2> cells{glm::vec3{96.0f, 96.0f, 24.0f}, glm::vec3{96.0f, 160.0f, 10.0f}};
constexpr glm::vec3 bomb_colour{1.0f, 0.3f, 0.08f};
constexpr std::string_view body_name = "body";
constexpr std::string_view body_part_prefix = "body primitive_";

// Must name the same effects per slot as shell_looks, or a look would be switched on without a
// shell ever being requested for it.
bool slot_needed(const CarShotState& state, std::size_t slot) {
    return slot == 0 ? state.zap > 0.0f || state.electro > 0.0f : state.bomb || state.turbo > 0.0f;
}

// Matches the whole name or the numbered parts, so a child called "bodywork" is not taken for the
// body.
bool is_body(std::string_view name) { return name == body_name || name.starts_with(body_part_prefix); }

// The node's material as a copy of its own (a loaded model's may be shared):
// unlit, additive, no shadows or reflections, the picture as its base.
void make_shell_material(const tavik::NodeItem& node, const std::optional<tavik::TextureItem>& picture) {
    // The old material is copied first and taken off the node afterwards, so whatever is not
    // overridden below carries over to the shell.
    tavik::ComponentItem old = tavik::component::find_material(node.read()->components);
    tavik::ComponentItem fresh = tavik::ComponentItem::make_as<tavik::Material>("shell");
    {
        auto guard = fresh.write();
        auto* material = tavik::component::as<tavik::Material>(*guard);
        if (old) {
            auto from = old.read();
            material->data = tavik::component::as<tavik::Material>(*from)->data;
        }
        tavik::MaterialData& m = material->data;
        m.unlit_shading = true;
        m.blend_mode = tavik::BlendMode::Additive;
        m.cast_shadow = false;
        m.receive_shadow = false;
        m.reflectivity = 0.0f;
        m.texture_reflectivity.reset();
        m.texture_environment.reset();
        m.alpha = 1.0f;
        m.texture_base.reset();
        if (picture) {
            tavik::TextureState base;
            base.item = tavik::RefOrValue<tavik::TextureItem>::value(*picture);
            m.texture_base = base;
        }
        material->changed = true;
    }
    // The id is read before the node is locked for writing, and the old material goes before the
    // new one is added, so the node ends up with one of them.
    const std::optional<std::uint32_t> old_id = old ? std::optional<std::uint32_t>(old.read()->id()) : std::nullopt;
    auto locked = node.write();
    if (old_id) locked->remove_component(*old_id);
    locked->add_component(fresh);
}

void make_shell_mesh(const tavik::NodeItem& node, std::uint32_t& rng) {
    tavik::ComponentItem item = tavik::component::find_mesh(node.read()->components);
    if (!item) return;
    auto guard = item.write();
    auto* mesh = tavik::component::as<tavik::Mesh>(*guard);
    const tavik::MeshResourceItem resource = mesh->mesh_resource.resolved();
    if (!resource) return;
    // The loaded resource is only read; the shell becomes a new resource of its own, so other
    // users of the loaded mesh keep their shape.
    tavik::MeshResource shell = shell_mesh(*resource.read(), rng);
    mesh->mesh_resource = tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::MeshResourceItem::make(std::move(shell)));
}

// Hides what is not the body; the body's meshes become shells.
void shape_shell(const tavik::NodeItem& node, const std::optional<tavik::TextureItem>& picture, std::uint32_t& rng) {
    // A copy of the list, so the node is not kept locked while its children are changed.
    const std::vector<tavik::NodeItem> children = node.read()->children;
    for (const tavik::NodeItem& child : children) {
        if (!is_body(child.read()->name)) {
            child.write()->settings.visible = false;
            continue;
        }
        app::walk_nodes({child}, [&](const tavik::NodeItem& part) {
            if (!tavik::component::find_mesh(part.read()->components)) return;
            make_shell_mesh(part, rng);
            make_shell_material(part, picture);
        });
    }
}

// The loaded copy's "model" goes beside the car's own and becomes the shell;
// the rest of the copy leaves the scene.
tavik::NodeItem place_shell(tavik::Engine& engine, std::uint32_t scene_id, const tavik::NodeItem& copy,
                            const tavik::NodeItem& car, const std::optional<tavik::TextureItem>& picture,
                            std::uint32_t seed) {
    // Returns an empty node when either model is missing or the move fails; the slot then stays
    // without a shell. The copy is deleted in both cases.
    const tavik::NodeItem model = shots::find_child(copy, "model");
    const tavik::NodeItem own_model = shots::find_child(car, "model");
    const tavik::NodeItem parent = own_model ? own_model.read()->parent_node() : tavik::NodeItem{};
    tavik::NodeItem shell;
    // The model has to leave the copy before the copy is deleted below. Under the parent of the
    // car's own model it moves along with the car.
    if (model && parent && tavik::Node::set_parent(model, parent)) {
        std::uint32_t rng = seed;
        shape_shell(model, picture, rng);
        // Hidden until update_shells finds the effect switched on, as the effect may have ended
        // while the model was loading.
        model.write()->settings.visible = false;
        shell = model;
    } else {
        const std::string name = car.read()->name;
        tavik::log_warning("tavik_quil::shots", "shots: {} has no model part - no shell", name);
    }
    const std::uint32_t copy_id = copy.read()->id;
    if (auto access = engine.scene(scene_id)) (*access)->delete_node(copy_id, false, false, false, false);
    return shell;
}

}  // namespace

// Zap goes before electro and bomb before turbo when both run in one slot. It also moves
// bomb_glow_phase on, so it should run once per frame. Random numbers are drawn whether or not a
// shell has loaded, so loading time does not shift the shared sequence.
std::array<ShellLook, 2> shell_looks(CarShotState& state, float dt, std::uint32_t& rng) {
    std::array<ShellLook, 2> looks;
    if (state.zap > 0.0f) {
        // Fades with the time left: a fresh zap of 3 s gives 0.93, flickering down to 85 % of
        // that.
        looks[0] = {true, state.zap * 0.31f * (0.85f + 0.15f * random::next_unit(rng)), glm::vec3(1.0f)};
    } else if (state.electro > 0.0f) {
        looks[0] = {true, 0.45f * (0.8f + 0.2f * random::next_unit(rng)), glm::vec3(1.0f)};
    }
    if (state.bomb) {
        // The pulse quickens from 1.5 to 7 beats per second as the fuse burns. Summing the phase,
        // instead of multiplying the rate by the time, keeps the glow from jumping when the rate
        // changes.
        state.bomb_glow_phase += (state.bomb_progress * 5.5f + 1.5f) * two_pi * dt;
        looks[1] = {true, (0.5f * std::sin(state.bomb_glow_phase) + 0.5f) * 0.55f + 0.15f, bomb_colour};
    } else if (state.turbo > 0.0f) {
        const float t = state.turbo;
        // Half a second of fading in and out around a steady 0.75: at 7.75 s left, 2 * 0.25 * 0.75
        // gives 0.375. The 8.0 has to match turbo_seconds, or the fade-in would be off.
        looks[1] = {true, std::min({2.0f * t, 2.0f * (8.0f - t), 1.0f}) * 0.75f, glm::vec3(1.0f)};
    }
    return looks;
}

void update_shells(ShotContext& context) {
    for (std::size_t car = 0; car < context.shots.cars.size() && car < context.racers.size(); ++car) {
        CarShotState& state = context.shots.cars[car];
        const std::array<ShellLook, 2> looks = shell_looks(state, context.dt, context.shots.rng);
        for (std::size_t slot = 0; slot < 2; ++slot) {
            CarShotState::EffectShell& shell = state.shells[slot];
            // The load's end fills made; from the next update on the slot holds the node itself.
            if (!shell.node && shell.made && *shell.made) shell.node = *shell.made;
            if (!shell.node) continue;
            shell.node.write()->settings.visible = looks[slot].on;
            // The phase also runs while the shell is hidden, so it does not restart with each
            // effect.
            state.shell_phase[slot] += spins[slot] * context.dt;
            if (!looks[slot].on) continue;
            const ShellLook look = looks[slot];
            const float phase = state.shell_phase[slot];
            app::walk_nodes({shell.node}, [&](const tavik::NodeItem& node) {
                app::edit_material_glow(node, look.colour, look.strength, cells[slot], phase);
            });
        }
    }
}

void create_shells(ShotContext& context) {
    Shots& shots = context.shots;
    for (std::size_t car = 0; car < shots.cars.size() && car < context.racers.size(); ++car) {
        CarShotState& state = shots.cars[car];
        for (std::size_t slot = 0; slot < 2; ++slot) {
            CarShotState::EffectShell& shell = state.shells[slot];
            if (shell.requested || !slot_needed(state, slot)) continue;
            // Set before anything can fail, so a car without a model source or with a failed load
            // is not tried again every frame.
            shell.requested = true;
            const tavik::NodeItem& car_node = context.racers[car].node;
            std::optional<std::string> source;
            if (car_node) {
                auto locked = car_node.read();
                if (locked->model_source) source = locked->model_source->path;
            }
            if (!source) continue;
            shell.made = std::make_shared<tavik::NodeItem>();
            const std::optional<tavik::TextureItem> picture = shots.env_texture(context.engine);
            // The copy's random angles come from a seed drawn now, so the load's end draws nothing of the record.
            const std::uint32_t seed = std::max<std::uint32_t>(
                static_cast<std::uint32_t>(random::next_unit(shots.rng) * 16777216.0f), 1u);
            tavik::ModelSpawn spawn{shots.scene_id, *source, "skin", {}, std::nullopt};
            // The callback holds its own reference to made rather than one to the slot, so it has
            // a valid place to write to even if the slot has been reset by then.
            shell.spawn = context.engine.spawn_model_async(
                std::move(spawn), [made = shell.made, car_node, picture, seed, scene_id = shots.scene_id](
                                      tavik::Engine& engine, tavik::Result<tavik::NodeItem> copy) {
                    if (!copy) {
                        tavik::log_warning("tavik_quil::shots", "shots: {} - no shell", copy.error().message());
                        return;
                    }
                    *made = place_shell(engine, scene_id, *copy, car_node, picture, seed);
                });
        }
    }
}

void remove_shells(Shots& shots, tavik::Engine& engine) {
    for (CarShotState& state : shots.cars) {
        for (CarShotState::EffectShell& shell : state.shells) {
            shell.spawn.cancel();
            // A load may have ended after the last update_shells, in which case the node is still
            // only in made and has to be removed from there.
            tavik::NodeItem node = shell.node ? shell.node : (shell.made ? *shell.made : tavik::NodeItem{});
            if (node) {
                ShotNode placed{node, {}};
                shots::despawn(engine, shots.scene_id, placed);
            }
            // Also clears requested, so create_shells can load a shell for this slot again.
            shell = {};
        }
    }
}

// Moves each vertex 0.02 along the average normal of the faces around its position and gives it a
// random texture coordinate. Vertex order and triangles stay as they are.
tavik::MeshResource shell_mesh(const tavik::MeshResource& mesh, std::uint32_t& rng) {
    const std::vector<glm::vec3>& vertices = mesh.vertices;
    using GridPoint = std::tuple<long long, long long, long long>;
    // Vertices are matched by position, not by index: a mesh often repeats a vertex along seams,
    // and the repeats must move alike or the shell would tear open there. With a grid of 0.0001, x
    // values of 0.50001 and 0.50003 both become 5000.
    const auto grid = [](const glm::vec3& p) {
        return GridPoint{std::llround(p.x / position_grid), std::llround(p.y / position_grid),
                         std::llround(p.z / position_grid)};
    };
    std::map<GridPoint, glm::vec3> normal_sums;
    for (const tavik::Triangle& t : mesh.indices) {
        // Triangles with an index out of range or without area add nothing to the normals, though
        // they stay in the triangle list.
        if (t[0] >= vertices.size() || t[1] >= vertices.size() || t[2] >= vertices.size()) continue;
        const glm::vec3 face = glm::cross(vertices[t[1]] - vertices[t[0]], vertices[t[2]] - vertices[t[0]]);
        const float length = glm::length(face);
        if (!(length > 0.0f)) continue;
        // Divided by its length, so a large triangle counts no more than a small one.
        for (const std::uint32_t corner : t) normal_sums[grid(vertices[corner])] += face / length;
    }
    std::vector<glm::vec3> moved;
    std::vector<glm::vec2> uvs;
    moved.reserve(vertices.size());
    uvs.reserve(vertices.size());
    for (const glm::vec3& v : vertices) {
        const auto found = normal_sums.find(grid(v));
        const glm::vec3 sum = found == normal_sums.end() ? glm::vec3(0.0f) : found->second;
        const float length = glm::length(sum);
        // Where opposite faces cancel out, or no face touches the vertex, there is no direction to
        // move in and it stays in place.
        moved.push_back(length > 1e-6f ? v + sum / length * shell_offset : v);
        const float a = two_pi * random::next_unit(rng);
        // A point on the circle of radius 1 around (0, 1): an angle of 0 gives (0, 0), half a turn
        // gives (0, 2).
        uvs.emplace_back(std::sin(a), 1.0f - std::cos(a));
    }
    std::vector<tavik::Triangle> triangles = mesh.indices;
    // There is one texture coordinate per vertex, in the same order, so the same triangles serve
    // for both.
    std::vector<tavik::Triangle> uv_triangles = triangles;
    return tavik::MeshResource::from_geometry(mesh.name + " shell", std::move(moved), std::move(triangles),
                                              std::move(uvs), std::move(uv_triangles), {}, {});
}

}  // namespace tavik_quil::weapons::shells
