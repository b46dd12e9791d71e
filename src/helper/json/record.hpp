#pragma once
// Reading and writing records (plain structs) field by field, with the rules
// every file record follows: keys in any order, unknown keys skipped, a
// repeated field fails, the first missing required field (in declaration
// order) fails after the whole object was read, and the same record may come
// as an array of its values in declaration order (positional form).
//
//   Result<SceneRef> read_scene_ref(const json::Cursor& at) {
//       json::ObjectReader r(at, "SceneRef");   // fields in declaration order:
//       SceneRef ref{.path = r.required<std::string>("path"),
//                    .active = r.optional("active", false)};
//       return r.finish(std::move(ref));
//   }
//   json::Value write_scene_ref(const SceneRef& ref) {
//       return json::ObjectWriter().field("path", ref.path).field("active", ref.active).finish();
//   }
//
// Polymorphic records carry their kind under "type" beside their own keys
// ({"type": "Delay", "base": {...}, "data": {...}}); see TagRegistry.

#include <algorithm>
#include <atomic>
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
#include <vector>

#include <fmt/format.h>

#include "helper/fatal.hpp"
#include "helper/json/codec.hpp"
#include "helper/json/cursor.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace tavik::json {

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
        return read_field<T>(key, Missing::Fail).value_or(T{});
    }
    // `fallback` when the key is missing (or the positional form ends before it); null is no
    // missing value unless T is an optional.
    template <typename T>
    T optional(std::string_view key, T fallback) {
        return read_field<T>(key, Missing::Default).value_or(std::move(fallback));
    }
    // None when the key is missing or null, also when the positional form ends before it.
    template <typename T>
    std::optional<T> optional(std::string_view key) {
        return read_field<std::optional<T>>(key, Missing::Default).value_or(std::nullopt);
    }
    // None when the key is missing or null; in the positional form its place must be there.
    template <typename T>
    std::optional<T> nullable(std::string_view key) {
        return read_field<std::optional<T>>(key, Missing::DefaultInObjectOnly).value_or(std::nullopt);
    }

    // The record, or the first error.
    template <typename T>
    Result<T> finish(T record) {
        if (auto s = finish(); !s) return s.error();
        return record;
    }
    Status finish();

private:
    enum class Missing { Fail, Default, DefaultInObjectOnly };

    // The value of field number `field` (in call order), or nullptr when it is missing
    // or unreadable (then an error may have been recorded).
    const Value* locate(std::string_view key, std::size_t field, Missing missing, std::uint64_t& rank);

    template <typename T>
    std::optional<T> read_field(std::string_view key, Missing missing) {
        std::size_t field = fields_++;
        std::uint64_t rank = 0;
        const Value* value = locate(key, field, missing, rank);
        if (value == nullptr) return std::nullopt;
        auto result = Codec<T>::read(kind_ == Kind::Object ? at_.child(key, *value) : at_.child(field, *value));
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
    Value finish() { return Value(std::move(object_)); }

private:
    Object object_;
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
