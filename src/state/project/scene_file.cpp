/*
 * Turns scene text into a SceneFile and back. Parsing and writing go through the json helpers; the
 * record_form overloads below give the stored keys of sounds, objects and the scene itself, each
 * key paired with the member it fills. Their pointer argument is unnamed and never read: it just
 * selects the overload by type.
 */
#include "state/project/scene_file.hpp"

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

namespace tavik {

Result<SceneFile> SceneFile::from_json(std::string_view text) {
    // Kept repeats reach the readers: records refuse them, the extras map keeps the last.
    return json::parse_as<SceneFile>(text, {.duplicate_keys = json::DuplicateKeys::Keep});
}

Result<std::string> SceneFile::to_json() const { return json::to_text(json::to_value(*this)); }

using namespace json;

const RecordForm<SceneSound>& record_form(const SceneSound*) {
    namespace keys = scene_sound_keys;
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid; the language makes this first build happen once even when two threads arrive
    // together.
    static const RecordForm<SceneSound> form("SceneSound", {
        required(keys::uuid, &SceneSound::uuid),
        required(keys::name, &SceneSound::name),
        required(keys::source, &SceneSound::source),
    });
    return form;
}

const RecordForm<SceneObject>& record_form(const SceneObject*) {
    namespace keys = scene_object_keys;
    using O = SceneObject;
    // The Euler rotation is stored even beside a rotation_quat: the build makes the transform from
    // the angles first, then applies the quaternion if there is one.
    static const RecordForm<O> form("SceneObject", {
        optional(keys::source, &O::source),
        with_default(keys::uuid, &O::uuid),
        required(keys::name, &O::name),
        required(keys::options, &O::options),
        required(keys::position, &O::position),
        required(keys::rotation, &O::rotation),
        optional(keys::rotation_quat, &O::rotation_quat),
        required(keys::scale, &O::scale),
        with_default(keys::components, &O::components),
        with_default(keys::extras, &O::extras),
        with_default(keys::tags, &O::tags),
        with_default(keys::objects, &O::objects),
    });
    return form;
}

const RecordForm<SceneFile>& record_form(const SceneFile*) {
    namespace keys = scene_file_keys;
    using F = SceneFile;
    // Cameras, lights and controllers stay plain JSON here, so a broken one is logged and passed
    // over at build time instead of failing the whole parse.
    static const RecordForm<F> form("SceneFile", {
        required(keys::name, &F::name),
        with_default("active", &F::active),
        with_default("settings", &F::settings),
        with_default(keys::physics, &F::physics),
        with_default("tags", &F::tags),
        with_default("editor_cameras", &F::editor_cameras),
        with_default(keys::sounds, &F::sounds),
        with_default(keys::objects, &F::objects),
        with_default(keys::cameras, &F::cameras),
        with_default(keys::lights, &F::lights),
        with_default(keys::controller, &F::controller),
    });
    return form;
}

}  // namespace tavik
