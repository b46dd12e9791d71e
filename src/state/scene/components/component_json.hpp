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

// The stored fields only; a base read from a file has no id, label or icon.
template <>
struct json::Codec<ComponentBase> {
    static Result<ComponentBase> read(const Cursor& at);
    static Value write(const ComponentBase& base);
};

namespace component_json {

// Copies the stored header fields onto a component made by its constructor,
// which keeps the fresh id, label and icon the component model gave it.
void take_stored_base(ComponentBase& target, ComponentBase read);

// A component read from a file: `item` made by the kind's constructor gets
// the stored header, then `fill` sets the kind's own fields.
template <typename T, typename Fill>
ComponentItem filled_component(ComponentItem item, ComponentBase base, Fill fill) {
    {
        auto guard = item.write();
        T& component = static_cast<T&>(*guard);
        take_stored_base(component.base_mut(), std::move(base));
        fill(component);
    }
    return item;
}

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

// "keyboard_key": a key's index in the Key table. An index beyond the table
// is kept (up to the width of a Key) but names no key, so the gate it drives
// never opens; it is logged when read, naming the component.
std::optional<input::Key> key_from_index(std::optional<std::uint64_t> index, std::string_view component_name);
std::optional<std::uint64_t> key_index(const std::optional<input::Key>& key);

// A plain value from its "a matrix array" reading form.
template <typename T>
std::optional<T> plain(std::optional<json::MatrixArray<T>> v) {
    if (!v) return std::nullopt;
    return v->value;
}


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
