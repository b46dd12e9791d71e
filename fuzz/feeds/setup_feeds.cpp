// Feeds of the setup's readers: convert.json of the converted assets.

#include <string_view>

#include "feeds/feed_functions.hpp"
#include "setup/convert_info.hpp"
#include "setup/missing_scenes.hpp"

namespace tavik::fuzz {

Status feed_convert_info(std::span<const std::uint8_t> bytes) {
    namespace assets = tavik_quil::assets;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::optional<assets::ConvertInfo> info = assets::parse_convert_info(text);
    if (!info) return Error("convert_info: not a record");
    if (info->up_to_date() && *info->oldest_asset_version < assets::game_asset_version)
        broken_promise("convert_info: an old version counted as up to date");
    // Every listed level is a name the missing-scene check can compare.
    const std::vector<tavik_quil::setup::ProjectScene> scenes{{"garden1_reversed", std::nullopt, false, false}};
    (void)tavik_quil::setup::missing_scene_files(scenes, info->levels);
    return {};
}

}  // namespace tavik::fuzz
