/*
 * Converts components, and the extras, tags and references they hold, to and from JSON values.
 * Record forms list the stored fields of a header or a tag once for both directions, while extras
 * and tags walk their maps by hand. Reading passes a cursor down and hands back the first error it
 * meets instead of a partly filled value. Whole components go through the JSON table of the
 * component registry, where the tag name picks the kind's reader or writer.
 */
#include "state/scene/components/component_json.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/node.hpp"

namespace tavik {

namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::component_json";

// A name's position here is the index of its alternative in ExtraValue: writing looks the name up
// by `value.index()`, reading turns the found position back into an alternative. Position 8,
// "Float64", therefore has to be the double. Change the order in both places together, or values
// get stored under another kind's name.
constexpr std::array<std::string_view, 12> extra_kinds = {"Bool",   "String", "Int32",   "Int64",
                                                         "UInt32", "UInt64", "USize",   "Float32",
                                                         "Float64", "Vec2",  "Vec3",    "Vec4"};

template <std::size_t I>
Result<ExtraValue> read_extra_payload(const json::Cursor& at) {
    using T = std::variant_alternative_t<I, ExtraValue>;
    // USize wraps its number in a struct, which keeps it a distinct alternative; in JSON it is a
    // bare unsigned number, so it is unwrapped here and in `write`.
    if constexpr (std::is_same_v<T, USize>) {
        auto value = json::read<std::uint64_t>(at);
        if (!value) return value.error();
        return ExtraValue(std::in_place_index<I>, USize{*value});
    } else {
        auto value = json::read<T>(at);
        if (!value) return value.error();
        // Built by index, not by type, so no implicit conversion can land the value in a
        // neighbouring alternative.
        return ExtraValue(std::in_place_index<I>, std::move(*value));
    }
}

template <std::size_t... I>
Result<ExtraValue> read_extra_kind(std::size_t kind, const json::Cursor& at, std::index_sequence<I...>) {
    using Reader = Result<ExtraValue> (*)(const json::Cursor&);
    static constexpr std::array<Reader, sizeof...(I)> readers = {&read_extra_payload<I>...};
    return readers[kind](at);
}

// Gives the entries in ascending key order, so the written text does not depend on the map's own
// iteration order. The pointers refer into `map`, which must outlive the result and stay
// unmodified while it is used.
template <typename Map>
std::vector<const typename Map::value_type*> sorted_entries(const Map& map) {
    std::vector<const typename Map::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    return entries;
}

}  // namespace

Result<ExtraValue> json::Codec<ExtraValue>::read(const Cursor& at) {
    auto variant = read_variant(at, "ExtraType", extra_kinds);
    if (!variant) return variant.error();
    // Every kind carries a payload, so a kind name alone is an error; the check must also come
    // before the dereference below.
    if (variant->payload == nullptr) return expected_payload(at, "newtype variant");
    Cursor payload = at.child(extra_kinds[variant->index], *variant->payload);
    return read_extra_kind(variant->index, payload, std::make_index_sequence<extra_kinds.size()>());
}

json::Value json::Codec<ExtraValue>::write(const ExtraValue& value) {
    Value payload = std::visit(
        [](const auto& v) -> Value {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, USize>) {
                return Value(v.value);
            } else {
                return to_value(v);
            }
        },
        value);
    return variant_value(extra_kinds[value.index()], std::move(payload));
}

Result<ExtraEntry> json::Codec<ExtraEntry>::read(const Cursor& at) {
    auto pair = json::read<std::pair<ExtraValue, Origin>>(at);
    if (!pair) return pair.error();
    // The pair's order, value then origin, is the array order that `write` produces.
    return ExtraEntry{std::move(pair->first), pair->second};
}

json::Value json::Codec<ExtraEntry>::write(const ExtraEntry& entry) {
    return Value(Array{to_value(entry.value), to_value(entry.origin)});
}

// One bad entry fails the whole map; the entries read before it are dropped with `extras`.
Result<Extras> json::Codec<Extras>::read(const Cursor& at) {
    const Object* object = at->as_object();
    if (object == nullptr) return invalid_type(at, "a map");
    Extras extras;
    for (const Member& member : *object) {
        auto entry = json::read<ExtraEntry>(at.child(member.key, member.value));
        if (!entry) return entry.error();
        extras.insert(member.key, std::move(*entry));
    }
    return extras;
}

json::Value json::Codec<Extras>::write(const Extras& extras) {
    Object object;
    for (const auto* entry : sorted_entries(extras.entries())) object.append(entry->first, to_value(entry->second));
    return Value(std::move(object));
}

// The pointer parameter only selects the overload and is not read, so callers can pass a typed
// null. The form is built on the first call and shared afterwards.
const json::RecordForm<TagData>& record_form(const TagData*) {
    static const json::RecordForm<TagData> form("TagData", {json::required("color", &TagData::color)},
                                                [] { return TagData{.origin = Origin::Scene}; });
    return form;
}

Result<Tags> json::Codec<Tags>::read(const Cursor& at) {
    const Object* object = at->as_object();
    if (object == nullptr) return invalid_type(at, "a map");
    Tags tags;
    for (const Member& member : *object) {
        auto tag = json::read<TagData>(at.child(member.key, member.value));
        if (!tag) return tag.error();
        // If a name occurs twice in the object, the later tag replaces the earlier one.
        tags.insert_or_assign(member.key, *tag);
    }
    return tags;
}

json::Value json::Codec<Tags>::write(const Tags& tags) {
    Object object;
    for (const auto* entry : sorted_entries(tags)) {
        if (entry->second.origin == Origin::Runtime) continue;  // made while running: not part of the file
        // Only the colour is stored: a tag of origin Asset is written too, but comes back as
        // Scene.
        object.append(entry->first, to_value(entry->second));
    }
    return Value(std::move(object));
}

const json::RecordForm<ComponentHeader>& record_form(const ComponentHeader*) {
    using namespace json;
    static const RecordForm<ComponentHeader> form("ComponentBase", {
        required("uuid", &ComponentHeader::uuid),
        required("is_enabled", &ComponentHeader::is_enabled),
        required("name", &ComponentHeader::name),
        optional("info", accessors(
                             [](const ComponentHeader& h) {
                                 // Copies the text out into a plain optional, the form in which
                                 // the record handles a field that may be missing.
                                 return h.info ? std::optional<std::string>(*h.info) : std::nullopt;
                             },
                             [](ComponentHeader& h, std::optional<std::string> info) {
                                 // Having no text clears the field, so an info already present in
                                 // the header being read over does not survive.
                                 if (info)
                                     h.info = std::move(*info);
                                 else
                                     h.info.reset();
                             })),
        required("extras", &ComponentHeader::extras),
        required("tags", &ComponentHeader::tags),
        required("from_file", &ComponentHeader::from_file),
        required("export", &ComponentHeader::export_),
    });
    return form;
}

Result<ComponentBase> json::Codec<ComponentBase>::read(const Cursor& at) {
    ComponentBase base;
    // The form covers the ComponentHeader part of `base`; whatever else it has keeps its default.
    if (auto s = record_form(static_cast<const ComponentHeader*>(nullptr)).read_into(at, base); !s) return s.error();
    return base;
}

json::Value json::Codec<ComponentBase>::write(const ComponentBase& base) {
    return record_form(static_cast<const ComponentHeader*>(nullptr)).write(base);
}

namespace component_json {

// The text comes first in each of these overloads, so a reference that was not resolved is written
// back with the text it was read with and survives a load and save.
json::Value reference_value(const RefOrValue<NodeItem>& ref) {
    if (const std::string* text = ref.id_text()) return json::Value(*text);
    if (NodeItem node = ref.resolved()) return json::Value(node.read()->uuid);
    return json::Value();
}

json::Value reference_value(const RefOrValue<ComponentItem>& ref) {
    if (const std::string* text = ref.id_text()) return json::Value(*text);
    if (ComponentItem item = ref.resolved()) {
        // One read lock spans the removal check and the uuid, so the flag cannot change between
        // them.
        auto component = item.read();
        if (component->base().remove_requested) return json::Value();  // due to go: nothing to link to
        return json::Value(component->base().uuid);
    }
    return json::Value();
}

json::Value reference_value(const RefOrValue<TextureItem>& ref) {
    if (const std::string* text = ref.id_text()) return json::Value(*text);
    // The content hash, not a per-run id nor the name (two models may each hold a
    // "#ImageView0"): it is what a slot is resolved by first when the scene loads again.
    if (TextureItem texture = ref.resolved()) {
        auto t = texture.read();
        // A texture without a hash falls back to its name.
        return json::Value(t->hash.empty() ? t->name : t->hash);
    }
    return json::Value();
}

Result<std::optional<input::Key>> KeyIndexCodec::read(const json::Cursor& at) {
    auto index = json::read<std::optional<std::uint64_t>>(at);
    if (!index) return index.error();
    // Two layers: the Result tells whether reading failed, the optional inside whether the field
    // was null. Null is a valid "no key".
    if (!*index) return std::optional<input::Key>();
    constexpr std::uint64_t widest = std::numeric_limits<std::uint16_t>::max();
    // Clamped before the cast, since narrowing to 16 bits would wrap: 65536 would become 0 and
    // pass for the first index. Clamped, it becomes 65535.
    return std::optional<input::Key>(static_cast<input::Key>(std::min(**index, widest)));
}

json::Value KeyIndexCodec::write(const std::optional<input::Key>& key) {
    if (!key) return json::Value();
    // Written as held, even when the index names no key, so a load and save keeps it.
    return json::Value(static_cast<std::uint64_t>(*key));
}

void warn_unnamed_key(const std::optional<input::Key>& key, std::string_view component_name) {
    // Valid indices run from 0 to the count minus one, so an index equal to the count is already
    // reported.
    if (!key || static_cast<std::uint64_t>(*key) < input::variant_count<input::Key>()) return;
    log_warning(log_target, "component json: keyboard_key {} of `{}` names no key; it is never held",
                static_cast<std::uint64_t>(*key), component_name);
}

json::Value reference_value(const RefOrValue<SoundSourceItem>& ref) {
    if (const std::string* text = ref.id_text()) return json::Value(*text);
    if (SoundSourceItem source = ref.resolved()) return json::Value(source.read()->uuid);
    return json::Value();
}

json::Value reference_value(const RefOrValue<MeshResourceItem>& ref) {
    if (const std::string* text = ref.id_text()) return json::Value(*text);
    if (MeshResourceItem mesh = ref.resolved()) return json::Value(mesh.read()->hash);
    return json::Value();
}

Result<ComponentItem> read_component(const json::Cursor& at) {
    return component_registry::registry().json_table().read(at);
}

Result<json::Value> write_component(const Component& component) {
    // The table is searched by the component's own tag name. A kind it does not hold yields an
    // error naming the kind, so the caller learns that the component was not stored.
    if (const auto* kind = component_registry::registry().json_table().find(component.tag_name()))
        return kind->write(component);
    return Error(fmt::format("component json: no writer for components of kind `{}`", component.tag_name()));
}

}  // namespace component_json
}  // namespace tavik
