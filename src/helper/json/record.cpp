/*
 * Finds a record's fields in an object or an array and settles on one error to report. The
 * constructor fixes the form, each field read asks locate() for its value and rank, and fail()
 * keeps the lowest-ranked error while reading goes on. finish() must come last, since its length
 * checks need the final count of fields.
 */
#include "helper/json/record.hpp"

namespace tavik::json {

// Errors are ranked by where a single pass over the text would meet them:
// member (or element) m ranks 2m for its key and 2m + 1 for its value; the
// missing-field check comes after every member.

ObjectReader::ObjectReader(const Cursor& at, std::string_view record)
    : at_(at), record_(fmt::format("struct {}", record)) {
    if (at->as_object() != nullptr) {
        kind_ = Kind::Object;
    } else if (at->as_array() != nullptr) {
        kind_ = Kind::Array;
    } else {
        kind_ = Kind::Invalid;
        fail(0, invalid_type(at_, record_));
    }
}

const Value* ObjectReader::locate(std::string_view key, std::size_t field, Presence presence, std::uint64_t& rank) {
    // A value ranked at or after the known error is not read, since its own error could not
    // replace that one.
    auto worse_than_known = [&](std::uint64_t candidate) { return error_ && error_->first <= candidate; };
    if (kind_ == Kind::Invalid) return nullptr;
    if (kind_ == Kind::Array) {
        const Array& array = *at_->as_array();
        if (field < array.size()) {
            rank = 2 * field + 1;
            return worse_than_known(rank) ? nullptr : &array[field];
        }
        if (presence != Presence::Default && !first_missing_position_) first_missing_position_ = field;
        return nullptr;
    }
    const Object& object = *at_->as_object();
    const Member* first = nullptr;
    for (std::size_t m = 0; m < object.size(); ++m) {
        const Member& member = object.members()[m];
        if (member.key != key) continue;
        if (first == nullptr) {
            first = &member;
            rank = 2 * m + 1;
        } else {
            // The first occurrence ranks below this repeat, so its value can still be read and an
            // error in it would win. Later repeats would rank higher, hence the break.
            fail(2 * m, duplicate_field(at_, member.key_position, key));
            break;
        }
    }
    if (first == nullptr) {
        // With 3 members the last value ranks 5, so missing field number 1 ranks 6 + 1 = 7. Adding
        // the field number lets the earliest declared one win.
        if (presence == Presence::Required) fail(2 * object.size() + field, missing_field(at_, key));
        return nullptr;
    }
    return worse_than_known(rank) ? nullptr : &first->value;
}

void ObjectReader::fail(std::uint64_t rank, Error error) {
    if (!error_ || rank < error_->first) error_.emplace(rank, std::move(error));
}

Status ObjectReader::finish() {
    if (kind_ == Kind::Array) {
        const Array& array = *at_->as_array();
        if (first_missing_position_) {
            std::size_t position = *first_missing_position_;
            fail(2 * position, invalid_length(at_, position,
                                              fmt::format("{} with {} element{}", record_, fields_,
                                                          fields_ == 1 ? "" : "s")));
        } else if (array.size() > fields_) {
            // Five elements for 3 fields rank 6, just after the last element read, whose value
            // ranks 5.
            fail(2 * fields_, invalid_length(at_, array.size(), "fewer elements in array"));
        }
    }
    if (error_) return error_->second;
    return {};
}

ObjectWriter ObjectWriter::tagged(std::string_view type) {
    ObjectWriter writer;
    writer.field("type", type);
    return writer;
}

Result<std::string> read_type_tag(const Cursor& at, std::string_view family) {
    const Object* object = at->as_object();
    if (object == nullptr) return invalid_type(at, fmt::format("dyn {}", family));
    const Value* tag = object->find("type");
    if (tag == nullptr) return missing_field(at, "type");
    if (const std::string* name = tag->as_string()) return *name;
    // The child cursor makes the path end in `type`, so the error points at the tag and not at the
    // whole record.
    return invalid_type(at.child("type", *tag), fmt::format("dyn {}", family));
}

}  // namespace tavik::json
