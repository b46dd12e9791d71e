#include "state/scene/loader/loader.hpp"

#include <algorithm>

#include "helper/console_log.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/loader/wavefront.hpp"

namespace tavik {

namespace loader {

namespace {
constexpr std::string_view log_target = "tavik::state::scene::loader::loader";
}  // namespace

Result<LoadedModel> load_model_file(const ModelLoadRequest& request) {
    auto loaded = [&]() -> Result<LoadedModel> {
        if (request.extension == "obj") return wavefront::load_obj(request);
        log_error(log_target, "can not load {}", request.path);
        return LoadedModel(request);
    }();
    if (loaded && request.drop_unused_textures) drop_unused_textures(*loaded);
    return loaded;
}

void drop_unused_textures(std::vector<TextureItem>& textures, const std::vector<ComponentItem>& materials) {
    std::erase_if(textures, [&](const TextureItem& texture) {
        const std::uint32_t id = texture.read()->id;
        return std::none_of(materials.begin(), materials.end(), [id](const ComponentItem& item) {
            const auto* material = component::as<Material>(*item.read());
            return material && material->uses_texture(id);
        });
    });
}

}  // namespace loader

namespace gltf {

std::vector<NodeItem> nodes_with_json_index(const std::vector<NodeItem>& nodes, std::uint64_t index) {
    std::vector<NodeItem> found;
    for (const auto& item : nodes) {
        const auto* value = item.read()->extras.get<USize>(json_index_key);
        if (value && value->value == index) found.push_back(item);
    }
    return found;
}

}  // namespace gltf

}  // namespace tavik
