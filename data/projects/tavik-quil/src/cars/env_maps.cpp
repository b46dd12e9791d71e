/*
 * Gives materials an environment texture and a reflectivity computed from a colour. One path
 * treats a loaded level: it picks the picture, gathers the models with their colours and applies
 * both to the whole subtree of each. The other treats a single car, where only flagged parts are
 * changed and the colour comes from three numbers on its model node. Both decide first whether
 * there is anything to change and load the picture only then.
 */
#include "cars/env_maps.hpp"

#include <charconv>
#include <cmath>
#include <utility>

#include "cars/car_nodes.hpp"
#include "core/extras_keys.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"
#include "state/project/loader.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/material.hpp"

namespace tavik_quil::cars {

namespace {

constexpr std::string_view log_target = "tavik_quil::cars";
constexpr std::uint32_t cup_env_color = 0xC0C0C0;

bool has_tag(const tavik::NodeItem& node, const char* tag) { return node.read()->tags.contains(tag); }

// A number extra as an unsigned 32-bit value: negative and NaN give 0, too large all bits.
std::uint32_t flags_of(float value) {
    // Written as a negated comparison so that NaN, which fails every comparison, ends up here as
    // well. The two tests together keep the cast in range, as converting a float that does not fit
    // is undefined.
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(value);
}

std::optional<std::string> level_env_map(const std::vector<tavik::NodeItem>& nodes) {
    std::optional<std::string> path;
    app::walk_nodes(nodes, [&](const tavik::NodeItem& node) {
        // The walk goes on after a hit, so this test makes the first tagged node with a picture
        // win.
        if (path) return;
        auto locked = node.read();
        if (!locked->tags.contains(dravon_extras::level)) return;
        if (const std::string* found = app::get_str(locked->extras, "env_map")) path = *found;
    });
    return path;
}

std::optional<tavik::TextureItem> load_picture(tavik::Engine& engine, const std::string& path) {
    auto texture = engine.load_texture_file(path, std::string("png"));
    if (!texture) {
        tavik::log_warning(log_target, "cars: env map {}: {}", path, texture.error().to_string());
        return std::nullopt;
    }
    return *texture;
}

}  // namespace

void give_env_map(const tavik::NodeItem& node, const tavik::TextureItem& texture, float reflectivity) {
    const tavik::ComponentItem item = tavik::component::find_material(node.read()->components);
    // A node without a material is passed over, which lets callers hand in whole subtrees.
    if (!item) return;
    auto locked = item.write();
    auto* material = tavik::component::as<tavik::Material>(*locked);
    material->set_texture(texture, tavik::TextureType::Environment);
    material->data.reflectivity = reflectivity;
    material->changed = true;
}

// 765 is 3 * 255, so the sum becomes an average from 0 to 1 before the power curve. Three channels
// of 192 give 576 / 765 = 0.753, and a reflectivity of about 0.54.
float channel_brightness(float channel_sum) { return std::pow(channel_sum / 765.0f, 2.2f); }

float env_brightness(std::uint32_t rgb) {
    // Only the low three bytes are added; a fourth byte in the value has no effect.
    return channel_brightness(static_cast<float>((rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF)));
}

std::optional<std::uint32_t> parse_env_color(const std::string& text) {
    std::string_view digits(text);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // One leading plus is accepted and was removed above, as from_chars does not take it; a second
    // sign is refused.
    if (digits.empty() || digits.starts_with('+') || digits.starts_with('-')) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The whole text must be hexadecimal and fit 32 bits: "+FF00" gives 65280, while "12G" and
    // "0xFF" are refused because parsing stops early.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

void collect_env_nodes(const tavik::NodeItem& node, std::vector<tavik::NodeItem>& list) {
    // Starts at the children, so the node passed in is not tested itself.
    app::walk_nodes(node.read()->children, [&](const tavik::NodeItem& each) {
        if (node_flag(each, dravon_extras::env).value_or(false) &&
            tavik::component::find_material(each.read()->components)) {
            list.push_back(each);
        }
    });
}

void load_env_map(tavik::Engine& engine, std::uint32_t scene_id, const std::string& base_folder) {
    std::vector<tavik::NodeItem> nodes;
    {
        auto scene = engine.scene(scene_id);
        if (!scene) return;
        // The list is copied so that the scene handle is released before the texture is loaded.
        nodes = (*scene)->nodes;
    }
    const std::string source = level_env_map(nodes).value_or("gfx/envstill.png");

    std::vector<std::pair<tavik::NodeItem, std::uint32_t>> models;
    app::walk_nodes(nodes, [&](const tavik::NodeItem& node) {
        const std::uint32_t flags = flags_of(node_number(node, dravon_extras::fin_flags).value_or(0.0f));
        if (flags & 1u) {
            if (const auto text = node_text(node, dravon_extras::env_color)) {
                if (const auto colour = parse_env_color(*text)) {
                    models.emplace_back(node, *colour);
                    // A readable colour wins over the cup tag. When the flag bit, the text or a
                    // valid colour is missing, the node can still qualify through its tags below.
                    return;
                }
            }
        }
        if (has_tag(node, dravon_extras::object) && has_tag(node, "cup")) models.emplace_back(node, cup_env_color);
    });
    if (models.empty()) return;

    // The picture is named by the level's file: it is read from inside the
    // base folder only, as a scene's sources are read from inside the project.
    const auto path = tavik::project_loader::resolve_source(base_folder + "/env_map", base_folder, source);
    if (!path) {
        tavik::log_warning(log_target, "cars: env map {}/{}: {}", base_folder, source, path.error().to_string());
        return;
    }
    const auto texture = load_picture(engine, *path);
    if (!texture) return;
    for (const auto& [node, colour] : models) {
        const float reflectivity = env_brightness(colour);
        app::walk_nodes({node}, [&](const tavik::NodeItem& each) { give_env_map(each, *texture, reflectivity); });
    }
    tavik::log_info(log_target, "cars: {} level models with the env map {}", models.size(), *path);
}

void apply_env_map(tavik::Engine& engine, const tavik::NodeItem& car, const std::string& base_folder) {
    const auto model = find_child_by_name(car, "model");
    if (!model) return;
    float channels = 0.0f;
    for (const char* key : {dravon_extras::env_rgb.x, dravon_extras::env_rgb.y, dravon_extras::env_rgb.z}) {
        // A missing channel counts as 0, so a model without any of the three gets reflectivity 0
        // and is left unchanged.
        channels += node_number(*model, key).value_or(0.0f);
    }
    const float reflectivity = channel_brightness(channels);
    std::vector<tavik::NodeItem> parts;
    collect_env_nodes(*model, parts);
    // The negated test also stops NaN, which the power gives for a negative sum.
    if (!(reflectivity > 0.0f) || parts.empty()) return;
    const auto texture = load_picture(engine, base_folder + "/gfx/envroll.png");
    if (!texture) return;
    for (const tavik::NodeItem& part : parts) give_env_map(part, *texture, reflectivity);
}

}  // namespace tavik_quil::cars
