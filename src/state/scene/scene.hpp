#pragma once
// Scene: one scene of the project at run time: its root nodes, materials,
// lights, cameras, scene controllers and physics world, updated once a frame
// in a fixed order while active. Deferred removal: nodes and shared resources
// that are given up are flagged, and the frame update (here and in the state)
// removes them in one place.
//
// Everything here runs on the main thread, on a scene the caller holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "helper/json/value.hpp"
#include "helper/observable.hpp"
#include "state/project/scene_settings.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/light.hpp"
#include "state/scene/node.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"
#include "state/scene/scene_pick_index.hpp"

namespace tavik {

struct FrameContext;

// What Scene::clear hands back: one handle per distinct id, in no set order.
struct ClearedResources {
    std::vector<TextureItem> textures;
    std::vector<MeshResourceItem> meshes;
};

// Asked once per node with no instance id, then once per instance.
using PickFilter = std::function<bool(const NodeItem& node, std::optional<std::uint32_t> instance_id)>;

struct PickHit {
    std::optional<glm::vec3> normal;           // absent for a bounding-box hit
    std::optional<std::uint32_t> triangle_index;  // absent for a bounding-box hit
    NodeItem node;
    float distance = 0.0f;  // parameter of the world ray
    glm::vec3 point{0.0f};  // origin + direction * distance
    std::uint32_t instance_id = 0;
};

struct PickOptions {
    bool first_only = false;
    bool bbox_only = false;
    bool include_hidden = false;
    bool ignore_pickable = false;
};

struct Scene {
    enum LoadState : std::uint8_t { NotLoaded = 0, Loading = 1, Loaded = 2 };

    std::uint32_t id = 0;
    std::string uuid;
    std::string name;
    // The scene file; a scene without one cannot be loaded or reloaded.
    std::optional<ResourceFile> file;
    // A scene built in code is loaded; the asynchronous loader sets Loading.
    std::uint8_t load_state = Loaded;
    bool active = false;
    bool render = true;
    bool preload = false;

    std::vector<NodeItem> nodes;  // root nodes, in order
    std::unordered_map<std::uint32_t, ComponentItem> materials;  // by component id
    std::vector<LightEntry> lights;
    bool lights_changed = false;
    std::vector<Camera> cameras;
    std::vector<std::unique_ptr<SceneController>> controllers;
    // Entries of the scene file's controller list that could not be read, as
    // they stood: a save writes them back after the controllers.
    std::vector<json::Value> unread_controllers;
    // A new scene has a world with the default settings; without one physics is skipped.
    std::unique_ptr<PhysicsWorld> physics_world;
    std::size_t roots_at_last_update = 0;  // how many roots the previous update walked
    // The mesh instances the ray pick reads, kept between picks.
    ScenePickIndex pick_index;
    // The renderer's per-scene objects; clearing the scene only destroys them.
    std::unique_ptr<RenderItem> scene_renderer;
    std::unique_ptr<RenderItem> render_data;
    Tags tags;
    Extras extras;
    // Light count and tone values the renderer reads; a scene file's replace them.
    SceneSettings settings;
    // Raised where `settings` change on a scene that may be drawn already: the
    // scene renderer takes it and makes its materials, uniform, lights and
    // pipelines again.
    bool data_changed = false;
    // Which renderer's watch last took the change flags of the scene's nodes
    // (0: none); another watch cannot trust them and looks at every node.
    std::uint64_t render_watch = 0;
    // The picture the scene is surrounded by, an equirectangular (latitude-
    // longitude) image: the renderer draws it behind everything and lights
    // surfaces with it. Filled by a picture loaded into the scene.
    std::optional<TextureState> environment_texture;
    // The uuids of the sounds the scene file lists, loaded or not.
    std::vector<std::string> sound_uuids;
    // Registered while its file did not exist yet: the file's own scene data
    // (settings, tags) is taken when the scene is first loaded.
    bool created_before_file = false;
    Observable<Scene> pre_update_observers;
    Observable<Scene> post_update_observers;
    // Ids of nodes that left the scene (every node of each deleted subtree),
    // not yet taken by the state for its announcement.
    std::vector<std::uint32_t> removed_node_ids;

    // A fresh id from the scene counter and a fresh uuid; loaded, rendered,
    // inactive, no file and nothing in it.
    explicit Scene(std::string name);
    ~Scene();
    Scene(Scene&&) noexcept;
    Scene& operator=(Scene&&) noexcept;

    bool is_internal() const { return has_internal_tag(tags); }

    // --- Frame update.

    // One frame of this scene; answers the microseconds spent in the physics
    // node scan and step.
    // The time stamp counts microseconds since the Unix epoch.
    float update(FrameContext& frame, std::uint64_t frame_time_us, float frame_factor, std::uint64_t frame_value,
                 std::uint8_t run_mode);
    // The phase update of the enabled controllers of that phase that run in
    // this mode. Controllers added meanwhile are kept after the others and
    // first run in the next call.
    void run_controllers(ControllerPhase phase, FrameContext& frame, float frame_factor, std::uint8_t run_mode);

    // Starts the physics library over around the vehicles' bodies and builds
    // the bodies of every root node again; answers their collider count.
    std::size_t readd_physics_nodes();
    // A fresh world with the default settings, as a new scene has, in place of
    // any it had.
    void make_physics_world();

    // --- Contents and look-ups.

    void add_node(NodeItem node) { nodes.push_back(std::move(node)); }
    // Puts the texture into the environment slot, untransformed and enabled.
    void set_environment_texture(TextureItem texture);
    // A new node; a root without parent, else the parent's last child.
    NodeItem add_empty_node(std::string name, NodeItem parent = {});
    NodeItem find_node_by_id(std::uint32_t node_id) const { return node::find_node_by_id(nodes, node_id); }
    // Each node of the list, then its descendants (pre-order).
    static std::vector<NodeItem> collect_nodes_recursive(const std::vector<NodeItem>& list);
    // The same walk, keeping the nodes that carry a mesh.
    static std::vector<NodeItem> collect_mesh_nodes_recursive(const std::vector<NodeItem>& list);
    // The same walk; a node the filter rejects is skipped with its subtree.
    static std::vector<NodeItem> collect_nodes_filtered(const std::vector<NodeItem>& list, const NodeFilter& filter);
    // Accepts the nodes that are not internal; with reject_all, none.
    static NodeFilter not_internal_filter(bool reject_all);
    // Removes every root with the id, emptying its instances and components.
    void remove_root_node(std::uint32_t node_id);
    // Removes every root handle with the node's id; nothing else changes.
    void remove_from_root_list(const NodeItem& node);
    static std::vector<InstanceItem> instances_with_pre_render_callbacks(const std::vector<InstanceItem>& list);
    static std::vector<InstanceItem> instances_with_post_render_callbacks(const std::vector<InstanceItem>& list);

    // --- Node deletion.

    // Takes the node and its subtree out of the scene, optionally giving up
    // what it used. Answers whether the node was found and unlinked.
    bool delete_node(std::uint32_t node_id, bool delete_mesh_resources, bool delete_sound_sources,
                     bool delete_materials, bool delete_textures);
    // Removes the material from every node, instance and the material map;
    // answers whether the map held it.
    bool remove_material(std::uint32_t material_id);

    // --- Clearing.

    // Empties the scene for a later reload and hands back the textures and
    // mesh resources its contents referenced. Load state becomes 0.
    ClearedResources clear();
    // Removes the content through node deletion, keeping internal objects
    // unless include_internal.
    void clear_content(bool include_internal, bool delete_resources);

    // --- Lights, cameras, render hooks.

    LightEntry& add_directional_light(std::string light_name, glm::vec3 pos, glm::vec3 dir, glm::vec3 color,
                                      float intensity);
    LightEntry& add_hemispheric_light(std::string light_name, glm::vec3 dir, glm::vec3 color, glm::vec3 ground_color,
                                      float intensity);
    // The first non-internal camera of that name (with an empty name, the first).
    Camera* find_camera(const std::string& camera_name);
    bool remove_camera(std::uint32_t camera_id);
    bool camera_in_use(const Camera& camera, std::uint8_t run_mode) const;
    void begin_render();
    void end_render();
    ComponentItem material_by_id(std::uint32_t material_id) const;
    // The node's own first material, else the scene's default material.
    ComponentItem material_of_node(const NodeItem& node);
    void notify_run_mode_changed(std::uint8_t old_mode, std::uint8_t new_mode);
    enum class DetachForm : std::uint32_t { WholeScene = 0, OneNode = 1 };
    void detach_nodes(DetachForm form, std::uint32_t node_id, bool reject_all);

    // --- Materials.

    void insert_material(const ComponentItem& material);
    ComponentItem material_by_name(const std::string& material_name) const;
    // The material named "default" that carries the engine's internal tag.
    ComponentItem internal_material() const;
    // internal_material, created and stored when missing.
    ComponentItem default_material();

    // --- Picking.

    std::vector<PickHit> pick_meshes(const std::vector<NodeItem>& candidates, const Ray& ray,
                                     const PickOptions& options, const PickFilter& filter);
    // The nearest exact hit over the scene's mesh nodes, read through the pick index.
    std::optional<PickHit> pick_first_node_at(const Ray& ray, const PickFilter& filter);
    // Reads the pick index and builds what the ray tests of its meshes need
    // (a level's triangle tree), so that the first pick in a frame does not.
    void prepare_picks();
};

// The tag that marks the engine's own default material.
inline constexpr const char* internal_engine_tag = "__internal_engine";

}  // namespace tavik
