#pragma once
// The JSON form of components: the header every component carries (its
// ComponentBase with extras and tags), the references components hold, and
// the tagging frame that stores each component beside its kind name:
//
//   {"type": "Alpha", "base": {"uuid": ..., ...}, "data": {...}}
//
//   auto item = component_json::read_component(cursor);   // a new ComponentItem
//   auto value = component_json::write_component(*item.read());

#include <optional>
#include <string_view>

#include "helper/json/codec.hpp"
#include "helper/json/record.hpp"
#include "helper/option_or_id.hpp"
#include "input/input_names.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/resources/sound_source.hpp"
#include "state/resources/texture.hpp"
#include "state/scene/components/component.hpp"

namespace tavik {

template <>
struct json::EnumNames<Origin> {
    static constexpr std::string_view type = "Origin";
    static constexpr std::array<std::string_view, 3> names{"Runtime", "Asset", "Scene"};
};

// {"Float64": 2.5}: one key, the kind, holding the payload.
template <>
struct json::Codec<ExtraValue> {
    static Result<ExtraValue> read(const Cursor& at);
    static Value write(const ExtraValue& value);
};

// [{"Bool": true}, "Scene"]
template <>
struct json::Codec<ExtraEntry> {
    static Result<ExtraEntry> read(const Cursor& at);
    static Value write(const ExtraEntry& entry);
};

// Every entry, whatever its origin, in ascending key order.
template <>
struct json::Codec<Extras> {
    static Result<Extras> read(const Cursor& at);
    static Value write(const Extras& extras);
};

// {"color": [r, g, b]}; a tag read from a file has the origin Scene.
const json::RecordForm<TagData>& record_form(const TagData*);

// Run-time tags are left out; the others in ascending name order. Tags is a
// plain map type: include this header wherever tags are read or written, or
// the generic map codec would store run-time tags and lose the Scene origin.
template <>
struct json::Codec<Tags> {
    static Result<Tags> read(const Cursor& at);
    static Value write(const Tags& tags);
};

const json::RecordForm<ComponentHeader>& record_form(const ComponentHeader*);

// The stored fields only; a base read from a file has no id, label or icon.
template <>
struct json::Codec<ComponentBase> {
    static Result<ComponentBase> read(const Cursor& at);
    static Value write(const ComponentBase& base);
};

namespace component_json {

// The stored form of the components of kind T, listed once for reader and
// writer: "type", then "base" (the stored header), then the kind's own
// fields. A component is read over one its kind made with its defaults, and
// `after_read` then settles what follows from the stored fields.
template <typename T>
class ComponentForm {
public:
    using Field = typename json::RecordForm<T>::Field;

    ComponentForm(ComponentItem (*make)(), std::vector<Field> own_fields, void (*after_read)(T&) = nullptr)
        : make_(make), form_(std::string(T::tag), with_header(std::move(own_fields))), after_read_(after_read) {}

    Result<ComponentItem> read(const json::Cursor& at) const {
        ComponentItem item = make_();
        {
            auto guard = item.write();
            T& component = static_cast<T&>(*guard);
            if (auto s = form_.read_into(at, component); !s) return s.error();
            if (after_read_ != nullptr) after_read_(component);
        }
        return item;
    }

    json::Value write(const T& component) const { return form_.write_tagged(T::tag, component); }

private:
    static std::vector<Field> with_header(std::vector<Field> own_fields) {
        std::vector<Field> fields;
        fields.reserve(own_fields.size() + 1);
        // The header part only: the runtime fields of the made component stay.
        fields.push_back(json::required("base", [](auto& c) -> auto& { return header_of(c); }));
        for (Field& field : own_fields) fields.push_back(std::move(field));
        return fields;
    }
    static ComponentHeader& header_of(T& c) { return c.base_mut(); }
    static const ComponentHeader& header_of(const T& c) { return c.base(); }

    ComponentItem (*make_)();
    json::RecordForm<T> form_;
    void (*after_read_)(T&);
};

// "keyboard_key": a key's index in the Key table, or null. An index beyond the
// table is kept (up to the width of a Key) but names no key, so the gate it
// drives never opens; warn_unnamed_key logs it once the component's name is read.
struct KeyIndexCodec {
    static Result<std::optional<input::Key>> read(const json::Cursor& at);
    static json::Value write(const std::optional<input::Key>& key);
};
void warn_unnamed_key(const std::optional<input::Key>& key, std::string_view component_name);

// Reference fields: null when empty, the held text while unresolved, else the
// item's identity: a node's uuid, a component's uuid (null once it is due to
// be removed), a texture's name (what material slots resolve by on loading),
// a sound source's uuid (a source also answers to the further uuids it keeps),
// a mesh resource's content hash (its store key, the same in every run).
json::Value reference_value(const RefOrValue<NodeItem>& ref);
json::Value reference_value(const RefOrValue<ComponentItem>& ref);
json::Value reference_value(const RefOrValue<TextureItem>& ref);
json::Value reference_value(const RefOrValue<SoundSourceItem>& ref);
json::Value reference_value(const RefOrValue<MeshResourceItem>& ref);

// A reference as read: a string is an unresolved text, null none.
template <typename Handle>
struct StoredReference {
    RefOrValue<Handle> ref;
};


// A component from its tagged object: "type" may stand anywhere among the keys.
Result<ComponentItem> read_component(const json::Cursor& at);
// "type" first, then the kind's keys in their order.
Result<json::Value> write_component(const Component& component);

}  // namespace component_json

template <typename Handle>
struct json::Codec<component_json::StoredReference<Handle>> {
    static Result<component_json::StoredReference<Handle>> read(const Cursor& at) {
        if (at->is_null()) return component_json::StoredReference<Handle>{};
        if (const std::string* text = at->as_string()) {
            return component_json::StoredReference<Handle>{RefOrValue<Handle>::id(*text)};
        }
        return invalid_type(at, "a string or null");
    }
};

// A reference field of a record: read as a StoredReference, written by reference_value.
template <typename Handle>
struct json::Codec<RefOrValue<Handle>> {
    static Result<RefOrValue<Handle>> read(const Cursor& at) {
        auto stored = json::read<component_json::StoredReference<Handle>>(at);
        if (!stored) return stored.error();
        return std::move(stored->ref);
    }
    static Value write(const RefOrValue<Handle>& ref) { return component_json::reference_value(ref); }
};

}  // namespace tavik
