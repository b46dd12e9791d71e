// The main-thread half of a scene load: sounds into the store, objects into
// the scene graph.

#include <filesystem>

#include "helper/console_log.hpp"
#include "helper/json/write.hpp"
#include "resources/resources.hpp"
#include "state/project/json_extras.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_records.hpp"
#include "state/scene/camera_controller/camera_controller_json.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"
#include "state/common/id_manager.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik::project_loader {

namespace {

constexpr const char* log_target = "tavik::state::project::loader";

std::string slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The resources-relative form of a file of the resources folder, else the path.
std::string sound_path_form(const std::string& path) {
    if (auto relative = resources::relative_path(path)) return *relative;
    return slashed(path);
}

void add_sound(State& state, LoadedSound sound) {
    std::string path = sound_path_form(sound.path);
    std::string stem = std::filesystem::path(path).stem().string();
    auto source = SoundSourceItem::make(stem, state.frame_context.audio_output, std::move(sound.data), path);
    {
        auto s = source.write();
        s->uuid = sound.uuid;
        s->name = sound.name;
    }
    SoundSourceItem stored = state.add_sound_source(source);
    if (stored.same(source)) {
        SoundSource::check_decodes(source);
        return;
    }
    // Merged into a source of the same content: keep the uuid as an alias,
    // so later scenes naming it find the source.
    auto s = stored.write();
    if (s->uuid != sound.uuid && std::find(s->uuids.begin(), s->uuids.end(), sound.uuid) == s->uuids.end()) {
        s->uuids.push_back(sound.uuid);
    }
}

void set_object_fields(const NodeItem& node, const LoadedObject& object) {
    auto n = node.write();
    if (object.uuid) n->uuid = *object.uuid;
    n->name = object.name;
    n->settings = object.options.settings;
    n->settings.generated = false;
    if (object.options.reuse_materials_by_name) {
        if (*object.options.reuse_materials_by_name) {
            n->extras.set_bool("reuse_materials_by_name", true);
        } else {
            n->extras.erase("reuse_materials_by_name");
        }
    }
    auto transform = ComponentItem::make_as<Transformation>("Transform", object.position, object.rotation, object.scale);
    if (object.rotation_quat) {
        auto guard = transform.write();
        static_cast<Transformation&>(*guard).rotate(*object.rotation_quat, true);
    }
    n->add_component(std::move(transform));
}

// The node the model loader marked as the root of its file, else (a loader
// that marks none) its first root.
NodeItem model_root_of(const AssetContainer& container) {
    for (const NodeItem& node : container.root_nodes)
        if (node.read()->model_root) return node;
    return container.root_nodes.empty() ? NodeItem{} : container.root_nodes.front();
}

// The object's node: the model's root placed under the parent, or an empty
// node; none when the object's model failed (its children go with it). The
// root is kept from the container, not looked for in the scene again.
NodeItem object_node(State& state, Scene& scene, const NodeItem& parent, LoadedObject& object) {
    if (!object.model) {
        if (object.source) return {};
        return scene.add_empty_node(object.name, parent);
    }
    AssetContainer container = std::move(*object.model);
    object.model.reset();
    if (parent) container.options.parent_node_id = parent.read()->id;
    NodeItem root = model_root_of(container);
    auto placed = std::move(container).add_to_scene(&scene, state);
    if (!placed) {
        log_error(log_target, "failed to place object '{}': {}", object.source.value_or(object.name),
                  placed.error().to_string());
        return {};
    }
    if (!root) {
        log_error(log_target, "failed to place object '{}': the model has no root node",
                  object.source.value_or(object.name));
        return {};
    }
    return root;
}

using DeferredComponents = std::vector<std::pair<NodeItem, std::vector<json::Value>>>;

void place_object(State& state, std::uint32_t scene_id, const NodeItem& parent, LoadedObject& object,
                  DeferredComponents& deferred) {
    Scene* scene = state.find_scene(scene_id);
    if (!scene) return;
    NodeItem node = object_node(state, *scene, parent, object);
    if (!node) return;
    set_object_fields(node, object);
    {
        auto n = node.write();
        for (const auto& [key, value] : object.extras) {
            if (!extras::insert_json_value(n->extras, key, value, Origin::Scene)) {
                log_warning(log_target, "object '{}': extra '{}' has an unsupported type {}", object.name, key,
                            extras::json_kind(value));
            }
        }
        for (const std::string& tag : object.tags) n->tags[tag] = TagData{.origin = Origin::Scene};
    }
    if (!object.components.empty()) deferred.emplace_back(node, std::move(object.components));
    for (LoadedObject& child : object.children) place_object(state, scene_id, node, child, deferred);
}

void add_components(const DeferredComponents& deferred, LoadContext& context) {
    for (const auto& [node, values] : deferred) {
        for (const json::Value& value : values) {
            auto component = value.as_object() ? component_json::read_component(value)
                                               : Result<ComponentItem>(json::invalid_type(value, "dyn Component"));
            if (!component) {
                log_error(log_target, "failed to parse component of '{}': {}", node.read()->name,
                          component.error().to_string());
                continue;
            }
            component->write()->setup(context);
            node.write()->add_component(*component);
            context.components.push_back(*component);
        }
    }
}

void add_lights(Scene& scene, const std::vector<json::Value>& values) {
    for (const json::Value& value : values) {
        auto light = scene_records::read_light(value);
        if (!light) {
            log_error(log_target, "failed to parse light: {}", light.error().to_string());
            continue;
        }
        light->id = id_manager::next_id(id_manager::IdKind::Light);
        scene.lights_changed = true;
        scene.lights.push_back(LightEntry{std::move(*light)});
    }
}

// The camera's stored controller. A kind this engine does not know is left
// out with a warning and the camera kept; a broken record of a known kind
// fails the camera. False when the camera fails.
bool read_controller(Camera& camera, const json::Value& value) {
    const json::Value* type = value.as_object() ? value.as_object()->find("type") : nullptr;
    const std::string* kind = type ? type->as_string() : nullptr;
    if (kind && !camera_controller_json::is_stored_kind(*kind)) {
        log_warning(log_target, "camera '{}': its controller is left out: no camera controller kind is named {}",
                    camera.name, *kind);
        return true;
    }
    auto controller = camera_controller_json::read_camera_controller(value);
    if (!controller) {
        log_error(log_target, "failed to parse camera: '{}': {}", camera.name, controller.error().to_string());
        return false;
    }
    camera.controller = std::move(*controller);
    return true;
}

void add_cameras(Scene& scene, const std::vector<json::Value>& values, const std::vector<NodeItem>& nodes) {
    for (const json::Value& value : values) {
        auto record = scene_records::read_camera(value);
        if (!record) {
            log_error(log_target, "failed to parse camera: {}", record.error().to_string());
            continue;
        }
        Camera& camera = record->camera;
        camera.id = id_manager::next_id(id_manager::IdKind::Camera);
        if (const std::string* uuid = camera.node.id_text()) {
            auto found = std::find_if(nodes.begin(), nodes.end(), [&](const NodeItem& n) { return n.read()->uuid == *uuid; });
            camera.node = found == nodes.end() ? RefOrValue<NodeItem>::none() : RefOrValue<NodeItem>::value(*found);
        }
        if (record->controller && !read_controller(camera, *record->controller)) continue;
        scene.cameras.push_back(std::move(camera));
    }
}

// The file's controllers in order, each attached before it joins the list. An
// entry that cannot be read is logged and kept as it stood, so that saving the
// scene does not lose it. Entries are plain maps, unlike records: a key given
// twice keeps its last value rather than failing the entry.
void add_scene_controllers(Scene& scene, std::vector<json::Value> values, const std::vector<NodeItem>& nodes) {
    ControllerAttachContext context{scene, nodes};
    for (json::Value& value : values) {
        json::keep_last_of_repeated_keys(value);
        auto controller = scene_controller_json::read_scene_controller(value);
        if (!controller) {
            log_error(log_target, "failed to parse scene controller: {}", controller.error().to_string());
            scene.unread_controllers.push_back(std::move(value));
            continue;
        }
        (*controller)->attach(context);
        scene.controllers.push_back(std::move(*controller));
    }
}

// The scene's own data from its file: the editor view the opening did not
// apply, the sounds it names, and, for a scene registered before its file
// existed, the settings and tags the opening could not take.
void take_scene_data(Scene& scene, LoadedScene& loaded) {
    keep_editor_cameras(scene, loaded.editor_cameras);
    scene.sound_uuids = std::move(loaded.sound_uuids);
    if (!scene.created_before_file) return;
    scene.created_before_file = false;
    scene.make_physics_world();
    if (loaded.settings) {
        scene.settings = *loaded.settings;
        scene.data_changed = true;
    }
    for (const std::string& tag : loaded.tags) scene.tags[tag] = TagData{.origin = Origin::Scene};
}

}  // namespace

void keep_editor_cameras(Scene& scene, const std::vector<json::Value>& values) {
    if (values.empty()) return;
    auto text = json::to_text(json::Array(values.begin(), values.end()), {.pretty = false});
    if (!text) {
        log_error(log_target, "failed to keep the editor cameras: {}", text.error().to_string());
        return;
    }
    scene.extras.set_string("editor_view", std::move(*text));
}

void build_loaded_scene(State& state, LoadedScene loaded) {
    for (LoadedSound& sound : loaded.sounds) add_sound(state, std::move(sound));
    Scene* target = state.find_scene(loaded.scene_id);
    if (!target) return;
    take_scene_data(*target, loaded);
    // The world takes the file's settings up at its next frame.
    if (loaded.physics && target->physics_world) target->physics_world->set_settings(*loaded.physics);
    DeferredComponents deferred;
    for (LoadedObject& object : loaded.objects) place_object(state, loaded.scene_id, NodeItem{}, object, deferred);
    Scene* scene = state.find_scene(loaded.scene_id);
    if (!scene) return;
    std::vector<NodeItem> nodes = Scene::collect_nodes_recursive(scene->nodes);
    LoadContext context;
    for (const NodeItem& node : nodes) {
        const auto& components = node.read()->components;
        context.components.insert(context.components.end(), components.begin(), components.end());
    }
    for (const auto& [key, texture] : state.textures) context.textures.push_back(texture);
    for (const auto& [key, sound] : state.sound_sources) context.sounds.push_back(sound);
    add_components(deferred, context);
    add_lights(*scene, loaded.lights);
    add_cameras(*scene, loaded.cameras, nodes);
    add_scene_controllers(*scene, std::move(loaded.controller), nodes);
}

}  // namespace tavik::project_loader
