/*
 * Turns sound numbers into names from the level's sound bank and writes them into scene entries.
 * For a 3D sound object the path runs from id to number to bank name to a ThreeDSound, which
 * add_three_d_sound then stores both as a component and as extras. Lasers go straight from two
 * fixed numbers to extras. Moving objects take their names from the object type and the level,
 * without a bank being passed in.
 */
#include "convert/object_sounds.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "convert/object_lists.hpp"
#include "convert/scene_sounds.hpp"
#include "core/extras_keys.hpp"
#include "helper/utf8.hpp"
#include "state/project/scene_file.hpp"

namespace dravon_converter::objects {

namespace json = tavik::json;

namespace {

// Legacy sound numbers of the 3D sound ids 0 to 47.
constexpr std::array<std::uint8_t, 48> three_d_sound_numbers = {
    44, 47, 48, 50, 51, 52, 45, 46, 50, 53,  // 0 to 9
    43, 44, 45, 43, 43, 44, 45, 46, 47, 46,  // 10 to 19
    47, 48, 46, 43, 44, 45, 46, 47, 43, 44,  // 20 to 29
    45, 47, 46, 48, 47, 48, 49, 50, 54, 48,  // 30 to 39
    44, 44, 44, 44, 44, 44, 44, 44,          // 40 to 47
};

constexpr sounds::SoundRef laser_sounds[] = {{"loop", 44}, {"alarm", 45}};

json::Object& member_object(json::Object& parent, std::string_view key) {
    json::Value* value = parent.find(key);
    if (value == nullptr || value->as_object() == nullptr) value = &parent.set(key, json::Object{});
    return *value->as_object();
}

}  // namespace

std::optional<std::uint32_t> three_d_sound_number(std::int32_t id) {
    // Ids 0 and 38 give 44 and 54, while -1 and 48 give none.
    if (id < 0 || static_cast<std::size_t>(id) >= three_d_sound_numbers.size()) return std::nullopt;
    return three_d_sound_numbers[static_cast<std::size_t>(id)];
}

std::optional<ThreeDSound> three_d_sound(const reader::ObjectRecord& object,
                                         const std::optional<std::vector<std::string>>& bank, float distance_factor) {
    const auto number = three_d_sound_number(object.flags[0]);
    if (!bank || !number) return std::nullopt;
    const sounds::SoundRef ref{"", *number};
    const auto named = sounds::bank_sound_refs(std::span(&ref, 1), *bank);
    if (named.empty()) return std::nullopt;
    // Flag 1 counts tenths: 10 gives a range of 1, so 3 m and 34 m at a distance factor of 1, and
    // half of both at a factor of 0.5.
    const float range = static_cast<float>(object.flags[1]) * 0.1f;
    return ThreeDSound{named.front().name, object.flags[2] != 0, range * 3.0f * distance_factor,
                       range * 34.0f * distance_factor};
}

void add_three_d_sound(json::Object& entry, const ThreeDSound& sound, std::string_view level,
                       std::string_view node_name) {
    const std::string owner = fmt::format("dravon-{}-{}", tavik::utf8::to_lower(level), node_name);
    json::Value component = sounds::sound_component_json(owner, "Ambient", sound.name, 1.0f, !sound.random, 1.0f);
    json::Object& data = member_object(*component.as_object(), "data");
    data.set("sound_type", "Spatial");
    // A zero in flag 1 makes the distance 0, so the component gets at least 0.01, while the extras
    // below keep the distances as they are.
    data.set("spatial_distance_scale", std::max(sound.min_distance, 0.01f));
    json::Object& extras = member_object(entry, tavik::scene_object_keys::extras);
    extras.set("dravon_sound", sound.name);
    extras.set("dravon_sound_random", sound.random);
    extras.set("dravon_sound_min_distance", sound.min_distance);
    extras.set("dravon_sound_max_distance", sound.max_distance);
    // Set last, because adding a key to the entry may move its members and leave the extras
    // reference dangling. Components already in the entry are replaced.
    entry.set(tavik::scene_object_keys::components, json::Array{std::move(component)});
}

void add_laser_sounds(json::Object& extras, const std::optional<std::vector<std::string>>& bank) {
    if (!bank) return;
    for (const sounds::NamedSoundRef& named : sounds::bank_sound_refs(laser_sounds, *bank)) {
        extras.set(dravon_extras::sound_key(named.ref.key), named.name);
    }
}

void add_moving_object_sounds(json::Object& extras, std::int32_t object_type, std::string_view level,
                              const Reporter& reporter) {
    for (const auto& [phase, name] : sounds::object_sound_names(object_type, level)) {
        extras.set(dravon_extras::sound_key(phase), name);
        reporter.info(fmt::format("  {:<22} sound {}: {}", "", phase, name));
    }
}

}  // namespace dravon_converter::objects
