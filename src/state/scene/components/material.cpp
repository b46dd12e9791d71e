/*
 * Registers the Material component kind and manages the texture slots of a material. Textures
 * enter a slot either directly through set_texture or by resolve_textures, which setup calls to
 * replace the texts read from a file with loaded textures. Both ways set the linear flag on the
 * shared texture from the slot's kind and mark the material as changed. Access by kind goes
 * through one table of member pointers, which the queries and the JSON fields rely on too.
 */
#include "state/scene/components/material.hpp"

#include <algorithm>

#include "helper/console_log.hpp"
#include "state/scene/components/component_registry.hpp"
#include "state/scene/components/material_panel.hpp"
#include "state/scene/components/material_json.hpp"

namespace tavik {
namespace {

constexpr std::string_view log_target = "tavik::state::scene::components::material";

constexpr ComponentKind kind{
    .tag_name = Material::tag,
    .label = "Material",
    .icon = "\U0001F3A8",
    .type = &typeid(Material),
    .make = [](std::string name) { return ComponentItem::make_as<Material>(std::move(name)); },
    .menu = MenuSlot{.label = "Material", .position = 20, .flag = false},
    .read = &component_json::read_material,
    .write = &write_as<Component, Material, &component_json::write_material>,
    .panel = &inspector::material_panel,
};
// The constructor runs during static initialisation. The kind is constexpr and therefore already
// complete, whatever order the other globals are built in.
const ComponentKindRegistrar registrar{kind};

using Slot = std::optional<TextureState> MaterialData::*;
// The order must follow the TextureType enumerators, because the number of the kind is the index:
// Normal is 3 and picks texture_normal. A kind added in the middle of the enum needs its entry at
// the same place here.
constexpr std::array<Slot, texture_type::count> slots = {
    &MaterialData::texture_ambient,      &MaterialData::texture_base,
    &MaterialData::texture_specular,     &MaterialData::texture_normal,
    &MaterialData::texture_alpha,        &MaterialData::texture_roughness,
    &MaterialData::texture_ambient_occlusion, &MaterialData::texture_reflectivity,
    &MaterialData::texture_shininess,    &MaterialData::texture_environment,
    &MaterialData::texture_custom0,      &MaterialData::texture_custom1,
    &MaterialData::texture_custom2,      &MaterialData::texture_custom3,
};

TextureType type_at(std::size_t index) { return static_cast<TextureType>(index); }

// A change of the flag makes the renderer upload the texture again.
void mark_linear(const TextureItem& texture, TextureType type) {
    auto t = texture.write();
    const bool linear = texture_type::is_linear(type);
    // The comparison has to come before the assignment, or a change would never be noticed. The
    // flag belongs to the texture, not the slot, so a texture shared by slots of different kinds
    // keeps the value of the last one marked.
    if (t->linear != linear) t->changed = true;
    t->linear = linear;
}

}  // namespace

// Depends on the enumerator order: Alpha (4) lies inside the range and is linear, while Base (1)
// and Environment (9) are not.
bool texture_type::is_linear(TextureType type) {
    return type >= TextureType::Normal && type <= TextureType::Shininess;
}

std::optional<TextureState>& MaterialData::slot(TextureType type) {
    // A number of 14 or more, possible through a cast, makes at() throw std::out_of_range instead
    // of reading past the table.
    return this->*slots.at(static_cast<std::size_t>(type));
}
const std::optional<TextureState>& MaterialData::slot(TextureType type) const {
    return this->*slots.at(static_cast<std::size_t>(type));
}

Material::Material(std::string name) : base_(ComponentBase::create(std::move(name), kind)) {}

void Material::set_texture(TextureItem texture, TextureType type) {
    // Must precede the move below, which gives the texture handle away.
    mark_linear(texture, type);
    changed = true;
    TextureState state;
    state.item = RefOrValue<TextureItem>::value(std::move(texture));
    data.slot(type) = std::move(state);
}

std::optional<TextureState> Material::texture_slot(TextureType type) const { return data.slot(type); }

bool Material::uses_texture(std::uint32_t texture_id) const {
    for (std::size_t i = 0; i < texture_type::count; ++i) {
        const auto& slot = data.slot(type_at(i));
        // is_value is tested before unwrap, so slots that are empty or still hold a text are
        // passed over. The enabled switch is not looked at: a disabled slot still counts as using
        // its texture.
        if (slot && slot->item.is_value() && slot->item.unwrap().read()->id == texture_id) return true;
    }
    return false;
}

bool Material::has_alpha_source() const {
    if (data.texture_alpha) return true;
    if (data.texture_base && data.texture_base->item.is_value())
        return data.texture_base->item.unwrap().read()->transparent;
    return false;
}

void Material::resolve_textures(const std::vector<TextureItem>& textures) {
    for (std::size_t i = 0; i < texture_type::count; ++i) {
        // Set on every pass, even for empty slots, so the material is marked after loading whether
        // or not a texture was resolved.
        changed = true;
        auto& slot = data.slot(type_at(i));
        // Slots that already hold a loaded texture are skipped, so calling this again leaves them
        // alone.
        if (!slot || !slot->item.is_id()) continue;
        const std::string name = *slot->item.id_text();
        // Slots are written by content hash; files written before name their texture.
        const auto by = [&](auto key) {
            auto it = std::find_if(textures.begin(), textures.end(),
                                   [&](const TextureItem& candidate) { return key(*candidate.read()) == name; });
            return it == textures.end() ? TextureItem() : *it;
        };
        // The whole list is searched by hash before names are tried, so a hash match late in the
        // list wins over a name match at its start.
        TextureItem found = by([](const Texture& t) -> const std::string& { return t.hash; });
        if (!found) found = by([](const Texture& t) -> const std::string& { return t.name; });
        if (!found) {
            log_error(log_target, "material: texture '{}' of material '{}' not found", name, base_.name);
            // Only the item is cleared. The slot stays filled with its sampler and transform, so
            // an unresolved alpha slot still counts in has_alpha_source.
            slot->item = RefOrValue<TextureItem>::none();
            continue;
        }
        mark_linear(found, type_at(i));
        slot->item = RefOrValue<TextureItem>::value(std::move(found));
    }
}

}  // namespace tavik
