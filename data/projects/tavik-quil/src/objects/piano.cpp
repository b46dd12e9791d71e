/*
 * Reads a keyboard layout from the JSON text of a tagged node and shows and sounds its keys while
 * cars stand on them. Setup gathers what later calls need: the layout, the sound and the key
 * nodes, found by name. Each update works out the held keys afresh from the car positions and
 * compares them with `sounding`, so a key starts once when it enters the held set and is released
 * once when it drops out. LevelPianos keeps the pianos in a list it holds by reference, and on
 * stop it releases their keys before it empties that list.
 */
#include "objects/piano.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "objects/scene_roots.hpp"
#include "race/track_data.hpp"
#include "state/scene/components/sound.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::piano";
// Past this the layout is not a keyboard the converter wrote.
constexpr std::uint32_t most_white_keys = 64;

using tavik::json::Array;
using tavik::json::Object;
using tavik::json::Value;

std::optional<float> finite(const Value* value) {
    if (value == nullptr) return std::nullopt;
    const std::optional<double> read = value->as_f64();
    // Tested after narrowing, since 1e300 is a finite double but no finite float.
    if (!read || !std::isfinite(static_cast<float>(*read))) return std::nullopt;
    return static_cast<float>(*read);
}

// A box as the track reader gives it (what is missing or no number reads as
// 0): its half sizes either way, its axes made unit.
tavik::Result<PianoTrigger> trigger_of(const track::TriggerBox& box, std::size_t index) {
    PianoTrigger trigger;
    trigger.center = {box[0], box[1], box[2]};
    // With a negative half size the test in in_piano_trigger would fail for every point, and the
    // box would hold nothing.
    trigger.half_size = glm::abs(glm::vec3(box[12], box[13], box[14]));
    for (std::size_t k = 0; k < 3; ++k) {
        // The fifteen numbers are the centre (0 to 2), three axes (3 to 11) and the half sizes (12
        // to 14); k = 1 reads 6, 7 and 8.
        const glm::vec3 axis(box[3 + 3 * k], box[4 + 3 * k], box[5 + 3 * k]);
        const float length = glm::length(axis);
        // Written as a negation so that a NaN length is refused too. A missing axis reads as zeros
        // and ends here, before the division below.
        if (!(length > 1e-6f) || !std::isfinite(length))
            return tavik::Error(fmt::format("trigger {}: an axis of no length", index));
        trigger.axes[k] = axis / length;
    }
    return trigger;
}

// Black key i's centre and white key j's, in key widths from the origin.
float black_centre(const PianoLayout& layout, std::uint32_t i) { return static_cast<float>(layout.black[i]); }
// White centres fall on halves and black ones on whole numbers, so the two kinds never tie when
// piano_semitone compares them.
float white_centre(std::uint32_t j) { return static_cast<float>(j) + 0.5f; }

void show(const tavik::NodeItem& node, bool visible) {
    if (node) node.write()->settings.visible = visible;
}

}  // namespace

// Reads the fields in turn and gives up at the first that does not fit, so a caller gets a whole
// layout or one error. The position numbers and black_from need only be finite; black_from is not
// held against depth, and one greater than depth leaves no place where a black key is found.
tavik::Result<PianoLayout> read_piano_layout(std::string_view text) {
    auto parsed = tavik::json::parse(text);
    if (!parsed) return parsed.error();
    const Object* object = parsed->as_object();
    if (object == nullptr) return tavik::Error("not an object");
    PianoLayout layout;
    const std::pair<const char*, float*> numbers[] = {{"x0", &layout.x0},         {"y", &layout.y},
                                                      {"z0", &layout.z0},         {"key_width", &layout.key_width},
                                                      {"depth", &layout.depth},   {"black_from", &layout.black_from}};
    for (const auto& [key, field] : numbers) {
        const std::optional<float> value = finite(object->find(key));
        if (!value) return tavik::Error(fmt::format("{} is not a number", key));
        *field = *value;
    }
    // piano_key_at divides by key_width, and a depth of zero or less would leave no keyboard to
    // stand on.
    if (!(layout.key_width > 0.0f) || !(layout.depth > 0.0f))
        return tavik::Error("keys of no width or no depth");
    const Value* white = object->find("white_keys");
    const std::optional<std::uint64_t> white_keys = white ? white->as_u64() : std::nullopt;
    // Compared while still 64 bits wide, so that a huge count cannot wrap to a small one in the
    // cast below.
    if (!white_keys || *white_keys == 0 || *white_keys > most_white_keys)
        return tavik::Error(fmt::format("white_keys is not a count from 1 to {}", most_white_keys));
    layout.white_keys = static_cast<std::uint32_t>(*white_keys);
    const Value* black = object->find("black");
    const Array* boundaries = black ? black->as_array() : nullptr;
    if (boundaries == nullptr) return tavik::Error("black is not a list");
    // Boundary b lies between white keys b - 1 and b, so both outer ends are refused: with 7 white
    // keys, b runs from 1 to 6. The order of the list is kept, because a black key's index in it
    // makes up its node name.
    for (const Value& entry : *boundaries) {
        const std::optional<std::uint64_t> b = entry.as_u64();
        if (!b || *b == 0 || *b >= layout.white_keys)
            return tavik::Error("a black key off the boundaries between the white keys");
        layout.black.push_back(static_cast<std::uint32_t>(*b));
    }
    const Value* triggers = object->find("triggers");
    if (triggers == nullptr || !triggers->as_array()) return tavik::Error("triggers is not a list");
    // An empty list of boxes passes, but then in_piano_trigger is false everywhere and no key is
    // ever pressed.
    const std::vector<track::TriggerBox> boxes = track::read_trigger_boxes(*triggers);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto trigger = trigger_of(boxes[i], i);
        if (!trigger) return trigger.error();
        layout.triggers.push_back(*trigger);
    }
    const Value* mirrored = object->find("mirrored");
    const std::optional<bool> flag = mirrored ? mirrored->as_bool() : std::nullopt;
    if (!flag) return tavik::Error("mirrored is not true or false");
    layout.mirrored = *flag;
    return layout;
}

// With x0 = 10 and key_width = 2, x = 15 gives along = 2.5, white key 2. At x = 15.8 along is 2.9,
// within 0.25 of boundary 3, so a black key there is taken if the position is far enough back.
// Mirrored, x = 5 gives 2.5 again.
std::optional<PianoKey> piano_key_at(const PianoLayout& layout, glm::vec3 position) {
    if (!(layout.key_width > 0.0f)) return std::nullopt;
    // Key widths from the origin along the keyboard, and metres back from its front edge.
    const float along = (layout.mirrored ? layout.x0 - position.x : position.x - layout.x0) / layout.key_width;
    const float back = layout.z0 - position.z;
    // The negated tests also turn away NaN positions. The upper end is open, so the cast in the
    // last line yields at most white_keys - 1.
    if (!(along >= 0.0f && along < static_cast<float>(layout.white_keys)) || !(back >= 0.0f && back <= layout.depth))
        return std::nullopt;
    // Black keys are tried first because they overlap the white ones: each covers a quarter of a
    // key width on both sides of its boundary. In front of black_from only white keys are found.
    if (back >= layout.black_from)
        for (std::uint32_t i = 0; i < layout.black.size(); ++i)
            if (std::abs(along - black_centre(layout, i)) <= 0.25f) return PianoKey{true, i};
    return PianoKey{false, static_cast<std::uint32_t>(along)};
}

bool in_piano_trigger(const PianoLayout& layout, glm::vec3 position) {
    // The offset is projected on each unit axis in turn, which lets a box stand at an angle to the
    // world. Points on a face count as inside.
    return std::ranges::any_of(layout.triggers, [&](const PianoTrigger& box) {
        const glm::vec3 offset = position - box.center;
        for (std::size_t k = 0; k < 3; ++k)
            if (std::abs(glm::dot(offset, box.axes[k])) > box.half_size[static_cast<glm::length_t>(k)]) return false;
        return true;
    });
}

// Counts the keys whose centres lie before this one, so the order of `black` does not matter. With
// black keys at 1, 2, 4, 5 and 6, white key 2 has its centre at 2.5: two white and two black
// centres lie below it, which gives 4.
int piano_semitone(const PianoLayout& layout, PianoKey key) {
    const float centre = key.black ? black_centre(layout, key.index) : white_centre(key.index);
    int below = 0;
    for (std::uint32_t j = 0; j < layout.white_keys; ++j) below += white_centre(j) < centre ? 1 : 0;
    for (std::uint32_t i = 0; i < layout.black.size(); ++i) below += black_centre(layout, i) < centre ? 1 : 0;
    return below;
}

// Setup finds key nodes by exactly this text, so its form must match the names in the level.
std::string piano_key_name(PianoKey key) { return fmt::format("{}_{:02}", key.black ? "black" : "white", key.index); }

std::optional<Piano> Piano::setup(tavik::Engine& engine, std::uint32_t scene_id) {
    const std::optional<SceneRoots> scene = scene_roots(engine, scene_id);
    if (!scene) return std::nullopt;
    const std::vector<tavik::NodeItem>& roots = scene->nodes;
    tavik::NodeItem node;
    // The first tagged node met in the walk is taken; later ones are passed over.
    app::walk_nodes(roots, [&](const tavik::NodeItem& candidate) {
        if (!node && candidate.read()->tags.contains(dravon_extras::piano)) node = candidate;
    });
    if (!node) return std::nullopt;
    std::string text;
    std::string sound_name;
    {
        // The texts are copied out so that the node's lock ends with this block; the search for
        // key nodes below starts at this same node and reads it again.
        auto locked = node.read();
        if (const std::string* found = app::get_str(locked->extras, dravon_extras::piano)) text = *found;
        if (const std::string* found = app::get_str(locked->extras, dravon_extras::sound_piano)) sound_name = *found;
    }
    auto layout = read_piano_layout(text);
    if (!layout) {
        tavik::log_warning(log_target, "the piano is skipped - {}", layout.error().to_string());
        return std::nullopt;
    }
    Piano piano;
    piano.scene_id = scene_id;
    piano.layout = std::move(*layout);
    piano.node = node;
    // A missing sound does not end the setup: update tests `sound` before it makes a component.
    if (!sound_name.empty()) piano.sound = engine.find_sound(sound_name);
    if (!piano.sound) tavik::log_warning(log_target, "the piano has no sound '{}' - its keys light up silently", sound_name);
    // A key whose node is not found gets no entry. It can still be held, but there is nothing to
    // show or to carry a sound.
    const auto keep = [&](PianoKey key) {
        tavik::NodeItem found;
        app::walk_nodes({node}, [&, name = piano_key_name(key)](const tavik::NodeItem& candidate) {
            if (!found && candidate.read()->name == name) found = candidate;
        });
        if (found) piano.key_nodes.emplace(key, found);
    };
    for (std::uint32_t j = 0; j < piano.layout.white_keys; ++j) keep({false, j});
    for (std::uint32_t i = 0; i < piano.layout.black.size(); ++i) keep({true, i});
    tavik::log_info(log_target, "piano: {} triggers, {} of {} key nodes", piano.layout.triggers.size(),
                    piano.key_nodes.size(), piano.layout.white_keys + piano.layout.black.size());
    return piano;
}

// Leaves `sounding` alone, since both callers are walking through it and erase the entries
// themselves.
void Piano::release(PianoKey key, const tavik::ComponentItem& sound) {
    const auto found = key_nodes.find(key);
    if (found == key_nodes.end()) return;
    show(found->second, false);
    if (!sound) return;
    std::uint32_t id = 0;
    {
        auto locked = sound.write();
        tavik::component::as<tavik::Sound>(*locked)->stop();
        // The id is taken out so that the component's lock is gone before the node is locked to
        // remove it.
        id = locked->id();
    }
    found->second.write()->remove_component(id);
}

void Piano::update(const std::vector<glm::vec3>& cars) {
    // Only the keys of this map count. Two cars on one key make one entry, so the key stays down
    // until both have left.
    std::map<PianoKey, bool> held;
    for (const glm::vec3& car : cars)
        if (in_piano_trigger(layout, car))
            if (const auto key = piano_key_at(layout, car)) held[*key] = true;
    for (auto it = sounding.begin(); it != sounding.end();) {
        if (held.contains(it->first)) {
            ++it;
            continue;
        }
        // Released before the entry is erased, because the entry holds the sound component that
        // has to be stopped.
        release(it->first, it->second);
        it = sounding.erase(it);
    }
    for (const auto& [key, _] : held) {
        // A key already down is left as it is; otherwise its sound would start again at every
        // update.
        if (sounding.contains(key)) continue;
        const auto found = key_nodes.find(key);
        tavik::ComponentItem sound;
        if (this->sound && found != key_nodes.end()) {
            sound = tavik::ComponentItem::make_as<tavik::Sound>(piano_key_name(key), this->sound,
                                                                 tavik::SoundType::Spatial, false);
            {
                // This lock must end with the block, since the component is locked again for
                // play() once it is on the node.
                auto locked = sound.write();
                auto* playing = tavik::component::as<tavik::Sound>(*locked);
                // Twelve semitones double the speed: semitone 0 plays at 1, semitone 7 at about
                // 1.5 and semitone 12 at 2.
                playing->data.speed = std::exp2(static_cast<float>(piano_semitone(layout, key)) / 12.0f);
                playing->settings_changed = true;
            }
            found->second.write()->add_component(sound);
            tavik::component::as<tavik::Sound>(*sound.write())->play();
        }
        if (found != key_nodes.end()) show(found->second, true);
        // Entered even without a sound or a node, so that the key counts as down and is not tried
        // again at the next update.
        sounding.emplace(key, std::move(sound));
    }
}

void Piano::release_keys() {
    // The map is cleared only after the loop, as release needs each stored sound; with no key down
    // this does nothing.
    for (const auto& [key, sound] : sounding) release(key, sound);
    sounding.clear();
}

void LevelPianos::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    if (std::optional<Piano> piano = Piano::setup(engine, scene_id)) pianos_.push_back(std::move(*piano));
}

void LevelPianos::scene_unloaded(std::uint32_t scene_id) {
    std::erase_if(pianos_, [&](const Piano& piano) { return piano.scene_id == scene_id; });
}

void LevelPianos::stop(tavik::Engine& /*engine*/) {
    // Clearing first would lose the node and sound items through which the keys are hidden and
    // silenced.
    for (Piano& piano : pianos_) piano.release_keys();
    pianos_.clear();
}

}  // namespace tavik_quil::objects
