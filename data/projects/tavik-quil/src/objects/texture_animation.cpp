/*
 * Plays texture animations by advancing one clock and editing a node's base texture whenever
 * another frame falls due. Loading a scene reads the frames from the node extras and notes the
 * texture each material came with, both in its entry and, by scene and page, in `pages`. Each
 * update picks the frame, swaps the texture if the page differs and sets a transform that carries
 * frame 0's corners to the new frame's. Stopping puts the noted textures back before the entries
 * are dropped.
 */
#include "objects/texture_animation.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "interface/engine.hpp"
#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "objects/scene_roots.hpp"
#include "state/scene/components/component_lookup.hpp"

namespace tavik_quil::objects {

namespace {

constexpr std::string_view log_target = "tavik_quil::texanim";
// The page is the low half of the frame's texture number, as the converter reads it.
constexpr std::uint64_t page_mask = 0xFFFF;

std::optional<float> finite_number(const tavik::json::Value* value) {
    if (value == nullptr) return std::nullopt;
    const std::optional<double> read = value->as_f64();
    if (!read) return std::nullopt;
    const auto number = static_cast<float>(*read);
    // Tested as a float, because a large finite double may not fit in one.
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

tavik::Result<TexAnimFrame> read_frame(const tavik::json::Value& element, std::size_t index) {
    const auto fail = [index](std::string_view what) {
        return tavik::Error("frame " + std::to_string(index) + ": " + std::string(what));
    };
    const tavik::json::Object* object = element.as_object();
    if (object == nullptr) return fail("not an object");
    TexAnimFrame frame;
    const std::optional<float> delay = finite_number(object->find("delay"));
    if (!delay) return fail("its delay is not a number");
    // A delay of zero or less is accepted here, but texanim_frame_at then holds frame 0 for the
    // whole animation.
    frame.delay = *delay;
    const tavik::json::Value* texture = object->find("texture");
    const std::optional<std::uint64_t> page = texture ? texture->as_u64() : std::nullopt;
    if (!page) return fail("its texture is not a page number");
    // Higher bits are dropped: 0x30005 becomes page 5.
    frame.page = static_cast<std::uint32_t>(*page & page_mask);
    const tavik::json::Value* uvs = object->find("uvs");
    const tavik::json::Array* corners = uvs ? uvs->as_array() : nullptr;
    if (corners == nullptr || corners->size() != frame.uvs.size()) return fail("it has not four corners");
    for (std::size_t c = 0; c < frame.uvs.size(); ++c) {
        const tavik::json::Array* pair = (*corners)[c].as_array();
        if (pair == nullptr || pair->size() != 2) return fail("a corner is not a [u, v] pair");
        const std::optional<float> u = finite_number(&(*pair)[0]);
        const std::optional<float> v = finite_number(&(*pair)[1]);
        if (!u || !v) return fail("a corner is not a [u, v] pair");
        frame.uvs[c] = {*u, *v};
    }
    return frame;
}

bool valid_time(float seconds) { return std::isfinite(seconds) && seconds > 0.0f; }

std::optional<tavik::TextureState> base_texture(const tavik::NodeItem& node) {
    // The node is locked only for the lookup, and the material is then locked by itself. Without a
    // material the result is none, and update passes over such an entry.
    const tavik::ComponentItem item = tavik::component::find_material(node.read()->components);
    if (!item) return std::nullopt;
    auto locked = item.read();
    return tavik::component::as<tavik::Material>(*locked)->texture_slot(tavik::TextureType::Base);
}

struct ReadAnimation {
    std::vector<TexAnimFrame> frames;
    float duration = 0.0f;
};

tavik::Result<ReadAnimation> read_animation(const tavik::Extras& extras) {
    const std::string* text = app::get_str(extras, dravon_extras::texanim_data);
    if (text == nullptr) return tavik::Error("no dravon_texanim_data text");
    auto frames = read_texanim_frames(*text);
    if (!frames) return frames.error();
    const auto duration = cars::extra_number(extras, dravon_extras::texanim_duration);
    if (!duration || !std::isfinite(*duration)) return tavik::Error("its duration is not a number");
    return ReadAnimation{std::move(*frames), *duration};
}

}  // namespace

tavik::Result<std::vector<TexAnimFrame>> read_texanim_frames(std::string_view text) {
    auto parsed = tavik::json::parse(text);
    if (!parsed) return parsed.error();
    const tavik::json::Array* list = parsed->as_array();
    if (list == nullptr) return tavik::Error("not a list of frames");
    // Refusing an empty list here is what lets the rest of the code call frames.front() freely.
    if (list->empty()) return tavik::Error("no frames");
    std::vector<TexAnimFrame> frames;
    frames.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto frame = read_frame((*list)[i], i);
        // One bad frame rejects the whole list, since leaving it out would shift the timing of
        // those after it.
        if (!frame) return frame.error();
        frames.push_back(*frame);
    }
    return frames;
}

// Takes each delay in turn off the time within the loop. With delays 0.1, 0.2 and 0.1, duration
// 0.4 and time 0.65, 0.25 is left after the wrap; less 0.1 that is 0.15, which is under 0.2, so
// frame 1 is shown. If the delays add up to more than the duration, the wrap comes before the last
// ones are played out.
std::size_t texanim_frame_at(std::span<const TexAnimFrame> frames, float duration, float time) {
    if (frames.size() < 2 || !valid_time(duration) || !std::isfinite(time)) return 0;
    if (!std::ranges::all_of(frames, [](const TexAnimFrame& frame) { return valid_time(frame.delay); })) return 0;
    float into = std::fmod(time, duration);
    // fmod keeps the sign of the time: -0.1 in a duration of 0.4 becomes 0.3.
    if (into < 0.0f) into += duration;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (into < frames[i].delay) return i;
        into -= frames[i].delay;
    }
    return frames.size() - 1;  // a duration longer than the delays holds the last frame
}

tavik::TextureTransform texanim_transform(const TexAnimFrame& first, const TexAnimFrame& frame) {
    const auto bounds = [](const std::array<glm::vec2, 4>& uvs) {
        glm::vec2 low = uvs[0];
        glm::vec2 high = uvs[0];
        for (const glm::vec2& uv : uvs) {
            low = glm::min(low, uv);
            high = glm::max(high, uv);
        }
        return std::pair{low, high};
    };
    const auto [low0, high0] = bounds(first.uvs);
    const auto [low, high] = bounds(frame.uvs);
    tavik::TextureTransform transform;
    for (int axis = 0; axis < 2; ++axis) {
        const float size0 = high0[axis] - low0[axis];
        // A first frame with no extent on an axis would divide by zero, so there the scale stays 1
        // and only the offset moves.
        transform.scale[axis] = std::abs(size0) > 1e-6f ? (high[axis] - low[axis]) / size0 : 1.0f;
        transform.offset[axis] = low[axis] - low0[axis] * transform.scale[axis];
    }
    // Corners far beyond the page overflow a float: such a frame stays where frame 0 is.
    if (!std::isfinite(transform.offset.x + transform.offset.y + transform.scale.x + transform.scale.y)) return {};
    return transform;
}

void TexAnim::scene_loaded(tavik::Engine& engine, std::uint32_t scene_id) {
    const std::optional<SceneRoots> scene = scene_roots(engine, scene_id);
    if (!scene) return;
    const std::vector<tavik::NodeItem>& roots = scene->nodes;
    std::size_t taken = 0;
    app::walk_nodes(roots, [&](const tavik::NodeItem& node) {
        std::string name;
        // Declared outside the block so that the result outlives the lock; base_texture below
        // reads the same node again.
        std::optional<tavik::Result<ReadAnimation>> read;
        {
            auto locked = node.read();
            // Only the presence of the number marks the node; its value is not used.
            if (app::get_i64(locked->extras, dravon_extras::texanim) == nullptr) return;
            name = locked->name;
            read.emplace(read_animation(locked->extras));
        }
        tavik::Result<ReadAnimation>& animation = *read;
        if (!animation) {
            tavik::log_warning(log_target, "{}: texture animation skipped - {}", name, animation.error().to_string());
            return;
        }
        TexAnimEntry entry;
        entry.node = node;
        entry.scene_id = scene_id;
        entry.frames = std::move(animation->frames);
        entry.duration = animation->duration;
        entry.loaded = base_texture(node);
        entry.page = entry.frames.front().page;
        // A page becomes known only through an animation whose first frame lies on it. The first
        // such node in the scene supplies the texture, and later ones do not replace it.
        if (entry.loaded) pages.try_emplace({scene_id, entry.page}, *entry.loaded);
        entries.push_back(std::move(entry));
        ++taken;
    });
    if (taken > 0) tavik::log_info(log_target, "{} texture animations", taken);
}

void TexAnim::update(float dt) {
    // All entries share this clock, so animations with equal delays and duration stay in step,
    // even across scenes.
    time += dt;
    for (TexAnimEntry& entry : entries) {
        const std::size_t index = texanim_frame_at(entry.frames, entry.duration, time);
        // The material is edited only when the frame changes. Without a loaded texture there is
        // nothing to move or to put back later.
        if (index == entry.shown || !entry.loaded) continue;
        entry.shown = index;
        const TexAnimFrame& frame = entry.frames[index];
        const tavik::TextureState* page_texture = nullptr;
        // Back on its first page, a node takes its own loaded texture, as the one in `pages` may
        // come from another node.
        if (frame.page != entry.page && frame.page == entry.frames.front().page) {
            page_texture = &*entry.loaded;
            entry.page = frame.page;
        } else if (frame.page != entry.page) {
            // For an unknown page the texture and entry.page stay as they are, so later frames are
            // still compared with the page really shown. The new transform is applied all the
            // same, and the warning comes once per entry.
            if (const auto found = pages.find({entry.scene_id, frame.page}); found != pages.end()) {
                page_texture = &found->second;
                entry.page = frame.page;
            } else if (!std::exchange(entry.warned, true)) {
                tavik::log_warning(log_target, "{}: frame {} is on page {}, which the level does not have",
                                   entry.node.read()->name, index, frame.page);
            }
        }
        // Worked out from frame 0 each time, not from the frame shown before, so rounding errors
        // do not add up.
        const tavik::TextureTransform transform = texanim_transform(entry.frames.front(), frame);
        app::edit_material(entry.node, [&](tavik::MaterialData& material) {
            if (!material.texture_base) return;
            // Only the item and the transform are replaced; the texture's other settings stay as
            // loaded.
            if (page_texture != nullptr) material.texture_base->item = page_texture->item;
            material.texture_base->transform = transform;
        });
    }
}

void TexAnim::scene_unloaded(std::uint32_t scene_id) {
    std::erase_if(entries, [&](const TexAnimEntry& entry) { return entry.scene_id == scene_id; });
    // The scene id is the first half of the key, so equal page numbers in other scenes are kept.
    std::erase_if(pages, [&](const auto& page) { return page.first.first == scene_id; });
}

void TexAnim::stop(tavik::Engine& /*engine*/) {
    for (const TexAnimEntry& entry : entries) {
        if (!entry.loaded) continue;
        // The whole texture state goes back, which undoes both the page swap and the transform.
        app::edit_material(entry.node, [&](tavik::MaterialData& material) { material.texture_base = entry.loaded; });
    }
    entries.clear();
    pages.clear();
    // Animations loaded after this begin at their first frame again.
    time = 0.0f;
}

}  // namespace tavik_quil::objects
