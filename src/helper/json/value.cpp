/*
 * Reads and edits JSON values whose type is whichever alternative the variant holds. The typed
 * reads return nullopt on another type instead of converting, except between number types where
 * the result fits. Objects are plain member vectors searched linearly from the back, so order
 * survives and both replacing and reading act on the last member of a repeated key. A recursive
 * pass can then remove the earlier repeats throughout a tree.
 */
#include "helper/json/value.hpp"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace tavik::json {

std::optional<bool> Value::as_bool() const {
    if (const bool* b = std::get_if<bool>(&data_)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> Value::as_i64() const {
    if (const auto* i = std::get_if<std::int64_t>(&data_)) return *i;
    if (const auto* u = std::get_if<std::uint64_t>(&data_)) {
        // 9223372036854775807 passes; one more would turn negative in the cast, so it yields
        // nullopt.
        if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(*u);
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Value::as_u64() const {
    if (const auto* u = std::get_if<std::uint64_t>(&data_)) return *u;
    return std::nullopt;
}

std::optional<double> Value::as_f64() const {
    if (const auto* d = std::get_if<double>(&data_)) return *d;
    // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
    if (const auto* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
    if (const auto* u = std::get_if<std::uint64_t>(&data_)) return static_cast<double>(*u);
    return std::nullopt;
}

bool Value::operator==(const Value& other) const { return data_ == other.data_; }

Object::Object(std::initializer_list<std::pair<std::string_view, Value>> members) {
    members_.reserve(members.size());
    // Going through set keeps keys unique: a=1, b=2, a=3 gives a=3, b=2, with a still first.
    for (const auto& [key, value] : members) set(key, value);
}

const Value* Object::find(std::string_view key) const {
    // Last match: with kept duplicates the later member wins, as in a plain map.
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
        if (it->key == key) return &it->value;
    }
    return nullptr;
}

Value* Object::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Object*>(this)->find(key));
}

Value& Object::set(std::string_view key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    // Growing the vector can move the members, so references and pointers obtained earlier may
    // dangle after this.
    return append(std::string(key), std::move(value));
}

Value& Object::append(std::string key, Value value, Position key_position) {
    members_.push_back(Member{std::move(key), std::move(value), key_position});
    return members_.back().value;
}

bool Object::erase(std::string_view key) {
    // Removes every member with this key; removing only the last would let find() uncover an
    // earlier one.
    auto removed = std::erase_if(members_, [&](const Member& m) { return m.key == key; });
    return removed != 0;
}

void Object::drop_shadowed_members() {
    std::vector<bool> shadowed(members_.size());
    bool any = false;
    {
        // These views point into the members' keys, so the set must be gone before the members are
        // moved below.
        std::unordered_set<std::string_view> later;
        for (std::size_t i = members_.size(); i-- > 0;) {
            // Walking backwards, a failed insert means the key comes again later: a, b, a marks
            // only the first a, leaving b, a.
            shadowed[i] = !later.insert(members_[i].key).second;
            any = any || shadowed[i];
        }
    }
    if (!any) return;
    std::vector<Member> kept;
    kept.reserve(members_.size());
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (!shadowed[i]) kept.push_back(std::move(members_[i]));
    }
    members_ = std::move(kept);
}

void keep_last_of_repeated_keys(Value& value) {
    if (Array* array = value.as_array()) {
        for (Value& item : *array) keep_last_of_repeated_keys(item);
    } else if (Object* object = value.as_object()) {
        // Dropping first avoids descending into values that are about to vanish.
        object->drop_shadowed_members();
        for (Member& member : *object) keep_last_of_repeated_keys(member.value);
    }
}

bool Object::operator==(const Object& other) const {
    // Order counts: a, b differs from b, a even with equal values. Key positions are ignored.
    return std::equal(members_.begin(), members_.end(), other.members_.begin(), other.members_.end(),
                      [](const Member& a, const Member& b) { return a.key == b.key && a.value == b.value; });
}

}  // namespace tavik::json
