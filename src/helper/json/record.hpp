#pragma once
// Reading and writing records (plain structs) field by field, with the rules
// every file record follows: keys in any order, unknown keys skipped, a
// repeated field fails, the first missing required field (in declaration
// order) fails after the whole object was read, and the same record may come
// as an array of its values in declaration order (positional form).
//
// A record's fields are listed once, in a RecordForm, which drives both its
// reader and its writer (written in the listed order, every field, none as
// null unless listed by omitted_when_none). Declaring the form beside the
// record makes json::Codec<record> read and write through it:
//
//   // scene_ref.hpp
//   const json::RecordForm<SceneRef>& record_form(const SceneRef*);
//   // scene_ref.cpp
//   const json::RecordForm<SceneRef>& record_form(const SceneRef*) {
//       using namespace json;
//       static const RecordForm<SceneRef> form("SceneRef", {
//           required("path", &SceneRef::path),
//           with_default("active", &SceneRef::active),
//       });
//       return form;
//   }
//
// A field is reached by a member pointer or by a function returning a
// reference to it (`[](auto& r) -> auto& { return r.camera.id; }`), and coded
// by Codec<member type> unless another codec is named:
// `required<NodeUuidCodec>("node", &Owner::node)` (a struct with static read and write).
// A value the record keeps out of line, made only when it is set, is reached
// by a getter and a setter instead (`json::accessors(get, set)`): reading
// passes the value to the setter, present or not.
//
// Polymorphic records carry their kind under "type" beside their own keys
// ({"type": "Delay", "base": {...}, "data": {...}}); see TagRegistry.
//
// A field may also say how the inspector shows it, as plain data the GUI code
// reads (`with_default("speed", &R::speed).shown({.label = "Speed", .drag_speed = 0.1f})`),
// and every field reaches its member by type for the inspector's rows (FieldRef).

#include <algorithm>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "helper/fatal.hpp"
#include "helper/json/codec.hpp"
#include "helper/json/cursor.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace tavik::json {

// How a field is taken when its key is missing.
enum class Presence : std::uint8_t {
    Required,  // must be present; in the positional form its place must be there
    Default,   // missing, or past the end of the positional form: the record keeps its starting value
    Optional,  // missing from an object: the starting value (none); the positional form must hold its place
};

// Reads one record. Read the fields in declaration order: that order is the
// positional form and the order of missing-field checks. Reading goes on past
// an error; finish() reports the error a single pass over the text meets first.
class ObjectReader {
public:
    // `record` names the type in errors: "invalid type: integer `5`, expected struct <record>".
    ObjectReader(const Cursor& at, std::string_view record);
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    // Must be present; in the positional form its place must be there.
    template <typename T>
    T required(std::string_view key) {
        return read_field<T, Codec<T>>(key, Presence::Required).value_or(T{});
    }
    // `fallback` when the key is missing (or the positional form ends before it); null is no
    // missing value unless T is an optional.
    template <typename T>
    T optional(std::string_view key, T fallback) {
        return read_field<T, Codec<T>>(key, Presence::Default).value_or(std::move(fallback));
    }
    // None when the key is missing or null, also when the positional form ends before it.
    template <typename T>
    std::optional<T> optional(std::string_view key) {
        return read_field<std::optional<T>, Codec<std::optional<T>>>(key, Presence::Default).value_or(std::nullopt);
    }
    // None when the key is missing or null; in the positional form its place must be there.
    template <typename T>
    std::optional<T> nullable(std::string_view key) {
        return read_field<std::optional<T>, Codec<std::optional<T>>>(key, Presence::Optional).value_or(std::nullopt);
    }
    // Reads the field with `C` into `into`; a missing (or unreadable) field leaves it as it is.
    template <typename C, typename T>
    void read_into(std::string_view key, Presence presence, T& into) {
        if (auto value = read_field<T, C>(key, presence)) into = std::move(*value);
    }

    // The record, or the first error.
    template <typename T>
    Result<T> finish(T record) {
        if (auto s = finish(); !s) return s.error();
        return record;
    }
    Status finish();

private:
    // The value of field number `field` (in call order), or nullptr when it is missing
    // or unreadable (then an error may have been recorded).
    const Value* locate(std::string_view key, std::size_t field, Presence presence, std::uint64_t& rank);

    template <typename T, typename C>
    std::optional<T> read_field(std::string_view key, Presence presence) {
        std::size_t field = fields_++;
        std::uint64_t rank = 0;
        const Value* value = locate(key, field, presence, rank);
        if (value == nullptr) return std::nullopt;
        Result<T> result = C::read(kind_ == Kind::Object ? at_.child(key, *value) : at_.child(field, *value));
        if (!result) {
            fail(rank, result.error());
            return std::nullopt;
        }
        return std::move(*result);
    }

    void fail(std::uint64_t rank, Error error);

    enum class Kind { Object, Array, Invalid };
    Cursor at_;
    std::string record_;
    Kind kind_;
    std::size_t fields_ = 0;
    // Missing positional fields, whose text needs the final field count.
    std::optional<std::size_t> first_missing_position_;
    std::optional<std::pair<std::uint64_t, Error>> error_;
};

// Builds a record's object: fields in the order written.
class ObjectWriter {
public:
    ObjectWriter() = default;
    // A polymorphic record: "type" first, then the fields.
    static ObjectWriter tagged(std::string_view type);

    // A field written twice keeps its last value, once.
    template <typename T>
    ObjectWriter& field(std::string_view key, const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            object_.set(key, Value(std::string_view(value)));  // text literals too
        } else {
            object_.set(key, to_value(value));
        }
        return *this;
    }
    ObjectWriter& field(std::string_view key, Value value) {
        object_.set(key, std::move(value));
        return *this;
    }
    Value finish() { return Value(std::move(object_)); }

private:
    Object object_;
};

// The fields of a record of type R, in their stored order; drives the record's
// reader and writer (see the top of this file).
template <typename R>
class RecordForm {
public:
    class Field;

    // `name` names the type in errors ("expected struct <name>"); a record is
    // read into `start()` (a value-initialised R when none is given), whose
    // values the missing fields keep. A record only ever read over a value it
    // already has (read_into) needs no start and no default constructor.
    RecordForm(std::string name, std::vector<Field> fields, R (*start)() = nullptr)
        : name_(std::move(name)), fields_(std::move(fields)), start_(start) {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (fields_[i].key() == fields_[j].key()) {
                    fatal(fmt::format("json: key `{}` listed twice in the form of {}", fields_[i].key(), name_));
                }
            }
        }
    }

    Result<R> read(const Cursor& at) const {
        R record = start();
        if (auto s = read_into(at, record); !s) return s.error();
        return record;
    }
    // Reads over `record`: fields missing from the text keep its values.
    Status read_into(const Cursor& at, R& record) const {
        ObjectReader reader(at, name_);
        for (const Field& field : fields_) field.read(reader, record);
        return reader.finish();
    }

    Value write(const R& record) const {
        ObjectWriter writer;
        write_into(writer, record);
        return writer.finish();
    }
    // A polymorphic record: "type" first, then the fields.
    Value write_tagged(std::string_view type, const R& record) const {
        ObjectWriter writer = ObjectWriter::tagged(type);
        write_into(writer, record);
        return writer.finish();
    }
    void write_into(ObjectWriter& writer, const R& record) const {
        for (const Field& field : fields_) field.write(writer, record);
    }

    const std::string& name() const { return name_; }
    const std::vector<Field>& fields() const { return fields_; }

private:
    R start() const {
        if (start_ != nullptr) return start_();
        if constexpr (std::is_default_constructible_v<R>) {
            return R{};
        } else {
            fatal(fmt::format("json: the form of {} reads only over a given record", name_));
        }
    }

    std::string name_;
    std::vector<Field> fields_;
    R (*start_)();
};

// A field reached through functions: `get(const R&)` answers its value, `set(R&, value)` stores one.
template <typename Get, typename Set>
struct Accessors {
    Get get;
    Set set;
};
template <typename Get, typename Set>
Accessors<Get, Set> accessors(Get get, Set set) {
    return {std::move(get), std::move(set)};
}

namespace detail {

template <typename Access>
inline constexpr bool is_accessors = false;
template <typename Get, typename Set>
inline constexpr bool is_accessors<Accessors<Get, Set>> = true;

// The member `access` reaches in `record`: a member pointer, or a function returning a reference.
template <typename Access, typename R>
decltype(auto) reach(const Access& access, R& record) {
    if constexpr (std::is_member_object_pointer_v<Access>) {
        return (record.*access);
    } else {
        return access(record);
    }
}

template <typename T>
inline constexpr bool is_optional = false;
template <typename T>
inline constexpr bool is_optional<std::optional<T>> = true;

}  // namespace detail

// How the inspector shows a field: a row of a label, an information glyph
// with the help as hover text, and one widget by the member's type (a
// checkbox labelled by the label, with the help on it, a slider or drag
// value, a text field).
struct DisplayHint {
    std::string_view label = {};  // without the ": " the row adds; empty: the key
    std::string_view help = {};
    std::optional<std::pair<double, double>> range = std::nullopt;  // inclusive; none: unlimited
    unsigned decimals = 3;
    // Before each number; a vector's components get "x: ", "y: ", "z: " when empty.
    std::string_view prefix = {};
    std::string_view suffix = {};
    // Above 0: a drag value at that speed; 0: a slider over the range (a drag
    // value at 0.1 without a range).
    float drag_speed = 0.0f;
    bool same_row = false;  // continues the previous field's row, without a label of its own
};

// A field's member as the inspector edits it, by type; none for a type that has no row.
using FieldRef = std::variant<std::monostate, bool*, float*, std::uint32_t*, std::string*, glm::vec2*, glm::vec3*>;

namespace detail {

template <typename Member>
inline constexpr bool has_row = std::is_same_v<Member, bool> || std::is_same_v<Member, float> ||
                                std::is_same_v<Member, std::uint32_t> || std::is_same_v<Member, std::string> ||
                                std::is_same_v<Member, glm::vec2> || std::is_same_v<Member, glm::vec3>;

}  // namespace detail

// One field as listed: built by required(), with_default() and optional() below.
template <typename Access, typename C>
struct FieldSpec {
    std::string_view key;
    Presence presence;
    Access access;
    bool omitted_when_none;  // an optional member left out of the object while it holds none
    bool never_written = false;
    std::optional<DisplayHint> hint = std::nullopt;

    // The same field with a row in the inspector.
    FieldSpec shown(DisplayHint display) const {
        FieldSpec copy = *this;
        copy.hint = display;
        return copy;
    }
};

template <typename R>
class RecordForm<R>::Field {
public:
    template <typename Access, typename C>
    Field(FieldSpec<Access, C> spec)  // NOLINT: lists read as tables
        : key_(spec.key), presence_(spec.presence), hint_(spec.hint) {
        if constexpr (detail::is_accessors<Access>) {
            using Member = std::remove_cvref_t<decltype(spec.access.get(std::declval<const R&>()))>;
            using Coder = std::conditional_t<std::is_void_v<C>, Codec<Member>, C>;
            read_ = [key = spec.key, presence = spec.presence, access = spec.access](ObjectReader& reader, R& record) {
                Member value = access.get(std::as_const(record));
                reader.read_into<Coder>(key, presence, value);
                access.set(record, std::move(value));
            };
            write_ = make_writer<Member, Coder>(spec, [access = spec.access](const R& record) -> decltype(auto) {
                return access.get(record);
            });
        } else {
            using Member = std::remove_cvref_t<decltype(detail::reach(spec.access, std::declval<R&>()))>;
            using Coder = std::conditional_t<std::is_void_v<C>, Codec<Member>, C>;
            if constexpr (detail::has_row<Member>) {
                member_ = [access = spec.access](R& record) { return FieldRef(&detail::reach(access, record)); };
            }
            // The coding needs the field's key, access and flags only, not its display hint.
            read_ = [key = spec.key, presence = spec.presence, access = spec.access](ObjectReader& reader,
                                                                                     R& record) {
                reader.read_into<Coder>(key, presence, detail::reach(access, record));
            };
            write_ = make_writer<Member, Coder>(spec, [access = spec.access](const R& record) -> const Member& {
                return detail::reach(access, record);
            });
        }
    }

    std::string_view key() const { return key_; }
    Presence presence() const { return presence_; }
    void read(ObjectReader& reader, R& record) const { read_(reader, record); }
    void write(ObjectWriter& writer, const R& record) const { write_(writer, record); }
    // How the inspector shows the field; none: it has no row of its own.
    const std::optional<DisplayHint>& hint() const { return hint_; }
    FieldRef member(R& record) const { return member_ ? member_(record) : FieldRef(); }

private:
    // Writes the value `value_of` answers for a record, by the field's flags.
    template <typename Member, typename Coder, typename Access, typename C, typename ValueOf>
    static std::function<void(ObjectWriter&, const R&)> make_writer(const FieldSpec<Access, C>& spec,
                                                                     ValueOf value_of) {
        return [key = spec.key, value_of, omitted = spec.omitted_when_none,
                never = spec.never_written](ObjectWriter& writer, const R& record) {
            if (never) return;
            const Member& member = value_of(record);
            if constexpr (detail::is_optional<Member>) {
                if (omitted && !member.has_value()) return;
            } else {
                (void)omitted;
            }
            writer.field(key, Coder::write(member));
        };
    }

    std::string_view key_;
    Presence presence_;
    std::optional<DisplayHint> hint_;
    std::function<FieldRef(R&)> member_;
    std::function<void(ObjectReader&, R&)> read_;
    std::function<void(ObjectWriter&, const R&)> write_;
};

// Must be present.
template <typename C = void, typename Access>
FieldSpec<Access, C> required(std::string_view key, Access access) {
    return {key, Presence::Required, access, false};
}
// May be missing: the record keeps its starting value; null is a value unless the member is optional.
template <typename C = void, typename Access>
FieldSpec<Access, C> with_default(std::string_view key, Access access) {
    return {key, Presence::Default, access, false};
}
// An optional member that may be missing from an object (none), while the positional form holds its place.
template <typename C = void, typename Access>
FieldSpec<Access, C> optional(std::string_view key, Access access) {
    return {key, Presence::Optional, access, false};
}
// Read as with_default() reads it and never written: a key that older files carry.
template <typename C = void, typename Access>
FieldSpec<Access, C> read_only(std::string_view key, Access access) {
    return {key, Presence::Default, access, false, true};
}
// Read as optional() reads it; left out of the written object while it holds none.
template <typename C = void, typename Access>
FieldSpec<Access, C> omitted_when_none(std::string_view key, Access access) {
    return {key, Presence::Optional, access, true};
}

// A record with a form: record_form(const R*) declared beside it (found by argument-dependent lookup).
template <typename R>
concept RecordWithForm = requires(const R* record) {
    { record_form(record) } -> std::same_as<const RecordForm<R>&>;
};

template <RecordWithForm R>
struct Codec<R> {
    static Result<R> read(const Cursor& at) { return record_form(static_cast<const R*>(nullptr)).read(at); }
    static Value write(const R& record) { return record_form(&record).write(record); }
};

// The "type" of a polymorphic record of `family` ("dyn <family>" in errors): the
// value must be an object holding a string "type". The kind's own reader then
// reads the same object; "type" is no field of it and is skipped.
Result<std::string> read_type_tag(const Cursor& at, std::string_view family);

// The kinds of one family of polymorphic records, each under its tag name.
// Register at start-up (before any thread and any read):
//
//   json::TagRegistry<std::unique_ptr<Component>>& components() {
//       static json::TagRegistry<std::unique_ptr<Component>> registry("Component");
//       return registry;
//   }
//   components().add("Delay", [](const json::Cursor& at) -> Result<std::unique_ptr<Component>> { ... });
//   auto component = components().read(cursor);   // "unknown variant `delay`, expected one of `Alpha`, ..."
template <typename T>
class TagRegistry {
public:
    using Reader = std::function<Result<T>(const Cursor&)>;

    explicit TagRegistry(std::string family) : family_(std::move(family)) {}

    void add(std::string tag, Reader reader) {
        if (built_.load()) fatal(fmt::format("json: `{}` registered after the first read of dyn {}", tag, family_));
        registrations_.emplace_back(std::move(tag), std::move(reader));
    }

    Result<T> read(const Cursor& at) const {
        build();
        auto tag = read_type_tag(at, family_);
        if (!tag) return tag.error();
        auto found = readers_.find(*tag);
        if (found == readers_.end()) {
            std::vector<std::string_view> names(names_.begin(), names_.end());
            return unknown_variant(at, *tag, names);
        }
        if (!found->second) return at.error(fmt::format("non-unique tag of dyn {}: \"{}\"", family_, *tag));
        return found->second(at);
    }

    // Every registered tag in ascending byte order (a tag registered twice is listed twice).
    const std::vector<std::string>& names() const {
        build();
        return names_;
    }

private:
    void build() const {
        std::call_once(once_, [this] {
            for (const auto& [tag, reader] : registrations_) {
                names_.push_back(tag);
                auto [it, inserted] = readers_.emplace(tag, reader);
                if (!inserted) it->second = nullptr;  // ambiguous
            }
            std::sort(names_.begin(), names_.end());
            built_.store(true);
        });
    }

    std::string family_;
    std::vector<std::pair<std::string, Reader>> registrations_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> built_{false};
    mutable std::map<std::string, Reader, std::less<>> readers_;
    mutable std::vector<std::string> names_;
};

// The fixed list of kinds of one tagged family, each with its reader and its
// writer; reading goes through a TagRegistry filled from the list.
//   const json::KindTable<ComponentItem, Component>& kinds() {
//       static const json::KindTable<ComponentItem, Component> table("Component", {{"Delay", &read_delay, &write_delay}});
//       return table;
//   }
//   kinds().read(cursor);  kinds().find(component.tag_name())->write(component);
template <typename Item, typename Base>
class KindTable {
public:
    struct Kind {
        std::string_view tag;
        Result<Item> (*read)(const Cursor&);
        Value (*write)(const Base&);
    };

    KindTable(std::string family, std::vector<Kind> kinds) : registry_(std::move(family)), kinds_(std::move(kinds)) {
        for (const Kind& kind : kinds_) registry_.add(std::string(kind.tag), kind.read);
    }

    Result<Item> read(const Cursor& at) const { return registry_.read(at); }

    // The kind stored under `tag`, or nullptr.
    const Kind* find(std::string_view tag) const {
        for (const Kind& kind : kinds_) {
            if (kind.tag == tag) return &kind;
        }
        return nullptr;
    }

private:
    TagRegistry<Item> registry_;
    std::vector<Kind> kinds_;
};

}  // namespace tavik::json
