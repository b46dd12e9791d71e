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

#include "helper/json/codec.hpp"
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

template <>
struct json::Codec<SceneSound> {
    static Result<SceneSound> read(const Cursor& at);
    static Value write(const SceneSound& sound);
};
template <>
struct json::Codec<SceneObject> {
    static Result<SceneObject> read(const Cursor& at);
    static Value write(const SceneObject& object);
};
template <>
struct json::Codec<SceneFile> {
    static Result<SceneFile> read(const Cursor& at);
    static Value write(const SceneFile& file);
};

}  // namespace tavik
