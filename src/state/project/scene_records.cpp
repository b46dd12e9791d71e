/*
 * Ties the members of lights and cameras to their stored keys, one table per record type. Each
 * table is a static, built on the first call of its record_form and handed out by reference
 * afterwards. The read functions give a cursor to json::read and return the record or its error. A
 * camera passes through CameraRecord, where its node is still a uuid reference and not a linked
 * item.
 */
#include "state/project/scene_records.hpp"

#include "state/scene/camera_json.hpp"
#include "state/scene/components/component_json.hpp"

namespace tavik {

const json::RecordForm<Light>& record_form(const Light*) {
    using namespace json;
    namespace keys = light_keys;
    // The unnamed pointer parameter only picks the overload by type. The closing lambda makes a
    // blank directional light with an empty name, zero vectors and zero intensity.
    static const RecordForm<Light> form(
        "Light",
        {
            required(keys::id, &Light::id),
            required(keys::uuid, &Light::uuid),
            required(keys::name, &Light::name),
            required(keys::enabled, &Light::enabled),
            required(keys::tags, &Light::tags),
            required(keys::pos, &Light::pos),
            required(keys::dir, &Light::dir),
            required(keys::color, &Light::color),
            required(keys::ground_color, &Light::ground_color),
            required(keys::intensity, &Light::intensity),
            required(keys::range, &Light::range),
            required(keys::distance_based_intensity, &Light::distance_based_intensity),
            required(keys::max_angle, &Light::max_angle),
            required(keys::light_type, &Light::light_type),
            with_default(keys::cast_shadow, &Light::cast_shadow),
            with_default(keys::shadow_bias, &Light::shadow_bias),
            with_default(keys::shadow_strength, &Light::shadow_strength),
        },
        [] { return Light::new_directional("", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), 0.0f); });
    return form;
}

namespace scene_records {

namespace {

// A camera's node as stored: its uuid, or null.
struct NodeUuidCodec {
    // The first test passes on a read error, the second tells text from null: "abc" gives an id
    // reference, null gives none.
    static Result<RefOrValue<NodeItem>> read(const json::Cursor& at) {
        auto uuid = json::read<std::optional<std::string>>(at);
        if (!uuid) return uuid.error();
        return *uuid ? RefOrValue<NodeItem>::id(std::move(**uuid)) : RefOrValue<NodeItem>::none();
    }
    static json::Value write(const RefOrValue<NodeItem>& node) { return component_json::reference_value(node); }
};

}  // namespace

Result<Light> read_light(const json::Cursor& at) { return json::read<Light>(at); }

Result<CameraRecord> read_camera(const json::Cursor& at) { return json::read<CameraRecord>(at); }

const json::RecordForm<CameraRecord>& record_form(const CameraRecord*) {
    using namespace json;
    namespace keys = camera_keys;
    // A member pointer of CameraRecord cannot reach inside `camera`, so those fields use lambdas.
    // They must return a reference, as a copy would lose what is read into it.
    static const RecordForm<CameraRecord> form(
        "Camera",
        {
            required(keys::id, [](auto& r) -> auto& { return r.camera.id; }),
            required(keys::uuid, [](auto& r) -> auto& { return r.camera.uuid; }),
            required(keys::name, [](auto& r) -> auto& { return r.camera.name; }),
            required(keys::enabled, [](auto& r) -> auto& { return r.camera.enabled; }),
            required(keys::data, [](auto& r) -> auto& { return r.camera.data; }),
            required(keys::tags, [](auto& r) -> auto& { return r.camera.tags; }),
            with_default(keys::controller, &CameraRecord::controller),
            required<NodeUuidCodec>(keys::node, [](auto& r) -> auto& { return r.camera.node; }),
        },
        [] { return CameraRecord{Camera(""), std::nullopt}; });
    return form;
}

}  // namespace scene_records

}  // namespace tavik
