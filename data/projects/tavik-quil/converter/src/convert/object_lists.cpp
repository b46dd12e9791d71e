/*
 * Small list helpers that read their inputs and build new lists: grouping objects by model,
 * collecting type numbers and lacking texture pages, and making report texts. Those that promise
 * distinct values collect with repeats and pass the list to sort_unique at the end. The sound
 * helper turns legacy numbers into positions in the level's sound list.
 */
#include "convert/object_lists.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "dravon/object_types.hpp"

namespace dravon_converter::objects {

namespace {

template <typename T>
void sort_unique(std::vector<T>& values) {
    // Sorting must come first, because std::unique drops equal neighbours only: {5, 1, 5} has to
    // be {1, 5, 5} to end as {1, 5}.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace

std::vector<const reader::ObjectRecord*> objects_of_model(std::span<const reader::ObjectRecord> objects,
                                                          std::span<const std::optional<std::size_t>> model_keys,
                                                          std::size_t key) {
    // The pointers refer to the caller's records and hold as long as that storage stays in place.
    std::vector<const reader::ObjectRecord*> users;
    const std::size_t count = std::min(objects.size(), model_keys.size());
    for (std::size_t i = 0; i < count; ++i) {
        // An object without a model has an empty key, which never equals a number.
        if (model_keys[i] == key) users.push_back(&objects[i]);
    }
    return users;
}

std::vector<std::int32_t> model_object_types(std::span<const reader::ObjectRecord* const> objects) {
    std::vector<std::int32_t> types;
    types.reserve(objects.size());
    for (const reader::ObjectRecord* object : objects) {
        types.push_back(object->object_type == object_thrower_type ? object->flags[1] : object->object_type);
    }
    sort_unique(types);
    return types;
}

std::vector<std::int32_t> missing_model_pages(std::span<const reader::LegacyPolygon> polygons,
                                              glb::TexturePages pages) {
    std::vector<std::int32_t> missing;
    for (const reader::LegacyPolygon& polygon : polygons) {
        if ((polygon.flags & glb::polygon_flags::texture_animated) != 0 || polygon.texture < 0) continue;
        // Not negative after the test above, so the cast keeps the value. A page past the table's
        // end counts as missing, like an empty slot.
        const auto page = static_cast<std::size_t>(polygon.texture);
        if (page < pages.size() && pages[page].has_value()) continue;
        missing.push_back(polygon.texture);
    }
    sort_unique(missing);
    return missing;
}

std::vector<std::string> parameter_texts(const std::array<std::int32_t, 4>& flags,
                                         const std::array<std::string_view, 4>& labels) {
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < flags.size(); ++k) {
        if (!labels[k].empty()) texts.push_back(fmt::format("{} {}", labels[k], flags[k]));
    }
    return texts;
}

std::vector<std::string> type_texts(std::span<const std::int32_t> types) {
    std::vector<std::string> texts;
    for (const std::int32_t type : types) {
        const ObjectTypeInfo* info = type < 0 ? nullptr : object_type_model(static_cast<std::uint32_t>(type));
        texts.push_back(fmt::format("{} {}", type, info != nullptr ? info->name : std::string_view("unknown")));
    }
    return texts;
}

}  // namespace dravon_converter::objects

namespace dravon_converter::sounds {

std::vector<NamedSoundRef> bank_sound_refs(std::span<const SoundRef> refs, std::span<const std::string> level_sounds) {
    std::vector<NamedSoundRef> named;
    for (const SoundRef& ref : refs) {
        // This test must precede the subtraction, since the numbers are unsigned and would wrap.
        // Number 43 gives index 0, and 45 gives index 2.
        if (ref.number < first_level_sound_number) continue;
        const std::size_t index = ref.number - first_level_sound_number;
        if (index < level_sounds.size()) named.push_back(NamedSoundRef{ref, level_sounds[index]});
    }
    return named;
}

}  // namespace dravon_converter::sounds
