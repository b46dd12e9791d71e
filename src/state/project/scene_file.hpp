#pragma once
// The scene document: the scene's name and flag, its settings, its sounds and
// its tree of objects, plus the cameras, lights and controllers, which stay
// JSON until the scene is built.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "helper/json/record.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"
#include "state/project/object_options.hpp"
#include "state/project/physics_settings.hpp"
#include "state/project/scene_settings.hpp"

namespace tavik {

struct SceneSound {
    std::string uuid;
    std::string name;
    std::string source;
    bool operator==(const SceneSound&) const = default;
};

struct SceneObject {
    std::optional<std::string> source;  // none: an empty node
    std::optional<std::string> uuid;
    std::string name;
    SceneObjectOptions options;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler angles, radians
    std::optional<glm::quat> rotation_quat;
    glm::vec3 scale{1.0f};
    std::vector<json::Value> components;  // each a record tagged by "type"
    std::map<std::string, json::Value> extras;  // a repeated key: the last wins
    std::vector<std::string> tags;
    std::vector<SceneObject> objects;
};

struct SceneFile {
    std::string name;
    bool active = false;
    std::optional<SceneSettings> settings;
    std::optional<PhysicsWorldSettings> physics;
    std::vector<std::string> tags;
    std::vector<json::Value> editor_cameras;
    std::vector<SceneSound> sounds;
    std::vector<SceneObject> objects;
    std::vector<json::Value> cameras;
    std::vector<json::Value> lights;
    std::vector<json::Value> controller;

    // The whole document; the error is the reader's message with line and column.
    static Result<SceneFile> from_json(std::string_view text);
    Result<std::string> to_json() const;
};

// The stored keys the converter also writes: it builds scene files key by key.
namespace scene_object_keys {
inline constexpr std::string_view source = "source";
inline constexpr std::string_view uuid = "uuid";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view options = "options";
inline constexpr std::string_view position = "position";
inline constexpr std::string_view rotation = "rotation";
inline constexpr std::string_view rotation_quat = "rotation_quat";
inline constexpr std::string_view scale = "scale";
inline constexpr std::string_view components = "components";
inline constexpr std::string_view extras = "extras";
inline constexpr std::string_view tags = "tags";
inline constexpr std::string_view objects = "objects";
}  // namespace scene_object_keys
namespace scene_sound_keys {
inline constexpr std::string_view uuid = "uuid";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view source = "source";
}  // namespace scene_sound_keys
namespace scene_file_keys {
inline constexpr std::string_view name = "name";
inline constexpr std::string_view physics = "physics";
inline constexpr std::string_view sounds = "sounds";
inline constexpr std::string_view objects = "objects";
inline constexpr std::string_view cameras = "cameras";
inline constexpr std::string_view lights = "lights";
inline constexpr std::string_view controller = "controller";
}  // namespace scene_file_keys

// The stored fields, in their order.
const json::RecordForm<SceneSound>& record_form(const SceneSound*);
const json::RecordForm<SceneObject>& record_form(const SceneObject*);
const json::RecordForm<SceneFile>& record_form(const SceneFile*);

}  // namespace tavik
