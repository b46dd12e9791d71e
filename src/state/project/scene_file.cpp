#include "state/project/scene_file.hpp"

#include "helper/json/parse.hpp"
#include "helper/json/record.hpp"
#include "helper/json/write.hpp"

namespace tavik {

Result<SceneFile> SceneFile::from_json(std::string_view text) {
    // Kept repeats reach the readers: records refuse them, the extras map keeps the last.
    return json::parse_as<SceneFile>(text, {.duplicate_keys = json::DuplicateKeys::Keep});
}

Result<std::string> SceneFile::to_json() const { return json::to_text(json::to_value(*this)); }

}  // namespace tavik

namespace tavik::json {

Result<SceneSound> Codec<SceneSound>::read(const Cursor& at) {
    ObjectReader r(at, "SceneSound");
    SceneSound s{
        .uuid = r.required<std::string>("uuid"),
        .name = r.required<std::string>("name"),
        .source = r.required<std::string>("source"),
    };
    return r.finish(std::move(s));
}

Value Codec<SceneSound>::write(const SceneSound& s) {
    return ObjectWriter().field("uuid", s.uuid).field("name", s.name).field("source", s.source).finish();
}

Result<SceneObject> Codec<SceneObject>::read(const Cursor& at) {
    ObjectReader r(at, "SceneObject");
    SceneObject o{
        .source = r.nullable<std::string>("source"),
        .uuid = r.optional<std::string>("uuid"),
        .name = r.required<std::string>("name"),
        .options = r.required<SceneObjectOptions>("options"),
        .position = r.required<glm::vec3>("position"),
        .rotation = r.required<glm::vec3>("rotation"),
        .rotation_quat = r.nullable<glm::quat>("rotation_quat"),
        .scale = r.required<glm::vec3>("scale"),
        .components = r.optional("components", std::vector<Value>{}),
        .extras = r.optional("extras", std::map<std::string, Value>{}),
        .tags = r.optional("tags", std::vector<std::string>{}),
        .objects = r.optional("objects", std::vector<SceneObject>{}),
    };
    return r.finish(std::move(o));
}

Value Codec<SceneObject>::write(const SceneObject& o) {
    return ObjectWriter()
        .field("source", o.source)
        .field("uuid", o.uuid)
        .field("name", o.name)
        .field("options", o.options)
        .field("position", o.position)
        .field("rotation", o.rotation)
        .field("rotation_quat", o.rotation_quat)
        .field("scale", o.scale)
        .field("components", o.components)
        .field("extras", o.extras)
        .field("tags", o.tags)
        .field("objects", o.objects)
        .finish();
}

Result<SceneFile> Codec<SceneFile>::read(const Cursor& at) {
    ObjectReader r(at, "SceneFile");
    SceneFile f{
        .name = r.required<std::string>("name"),
        .active = r.optional("active", false),
        .settings = r.optional<SceneSettings>("settings"),
        .physics = r.optional<PhysicsWorldSettings>("physics"),
        .tags = r.optional("tags", std::vector<std::string>{}),
        .editor_cameras = r.optional("editor_cameras", std::vector<Value>{}),
        .sounds = r.optional("sounds", std::vector<SceneSound>{}),
        .objects = r.optional("objects", std::vector<SceneObject>{}),
        .cameras = r.optional("cameras", std::vector<Value>{}),
        .lights = r.optional("lights", std::vector<Value>{}),
        .controller = r.optional("controller", std::vector<Value>{}),
    };
    return r.finish(std::move(f));
}

Value Codec<SceneFile>::write(const SceneFile& f) {
    return ObjectWriter()
        .field("name", f.name)
        .field("active", f.active)
        .field("settings", f.settings)
        .field("physics", f.physics)
        .field("tags", f.tags)
        .field("editor_cameras", f.editor_cameras)
        .field("sounds", f.sounds)
        .field("objects", f.objects)
        .field("cameras", f.cameras)
        .field("lights", f.lights)
        .field("controller", f.controller)
        .finish();
}

}  // namespace tavik::json
