/*
 * Switches between waiting and flashing, and multiplies the sky materials' base colours by the
 * brightness that results. Each update moves one of the two timers and hands the factor to
 * light_sky, which notes a node's own colour before changing it. Restore puts the noted colours
 * back.
 */
#include "objects/sky_flashes.hpp"

#include "level/material_edits.hpp"
#include "level/node_extras.hpp"
#include "race/random.hpp"

namespace tavik_quil::objects {

SkyFlashes::SkyFlashes(std::vector<tavik::NodeItem> sky) : sky_(std::move(sky)) {}

void SkyFlashes::update(std::uint32_t& rng, float dt) {
    if (!(dt > 0.0f)) return;
    if (!wait) wait = min_flash_wait + (max_flash_wait - min_flash_wait) * random::next_unit(rng);
    if (flash_age) {
        *flash_age += dt;
        if (!(*flash_age < flash_seconds)) flash_age.reset();
    } else {
        *wait -= dt;
        if (!(*wait > 0.0f)) {
            flash_age = 0.0f;
            // Drawn as the flash starts but counted down only after it ends, so flashes never
            // overlap.
            wait = min_flash_wait + (max_flash_wait - min_flash_wait) * random::next_unit(rng);
        }
    }
    light_sky(brightness());
}

float SkyFlashes::brightness() const {
    if (!flash_age) return 1.0f;
    // Falls in a straight line: 4 at age 0, 2.5 at 0.15 s, near 1 at 0.3 s.
    return 1.0f + (flash_brightness - 1.0f) * (1.0f - *flash_age / flash_seconds);
}

void SkyFlashes::restore() {
    for (const auto& [id, entry] : own_colors_) {
        const glm::vec3 own = entry.second;
        app::edit_material(entry.first, [own](tavik::MaterialData& material) { material.base_color = own; });
    }
    own_colors_.clear();
    lit_ = 1.0f;
}

void SkyFlashes::light_sky(float factor) {
    // A material is sent again only when the light on it changes.
    if (factor == lit_) return;
    lit_ = factor;
    app::walk_nodes(sky_, [&](const tavik::NodeItem& node) {
        const std::uint32_t id = node.read()->id;
        app::edit_material(node, [&](tavik::MaterialData& material) {
            // try_emplace keeps the first colour seen, so factors never multiply up.
            const auto entry = own_colors_.try_emplace(id, node, material.base_color).first;
            material.base_color = entry->second.second * factor;
        });
    });
}

}  // namespace tavik_quil::objects
