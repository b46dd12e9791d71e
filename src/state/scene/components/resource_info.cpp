#include "state/scene/components/resource_info.hpp"

#include <cstring>
#include <string_view>

#include <fmt/format.h>

namespace tavik::inspector {
namespace {

std::string_view format_name(const std::vector<std::uint8_t>* data) {
    const auto starts_with = [&](std::string_view magic, std::size_t at = 0) {
        return data != nullptr && data->size() >= at + magic.size() &&
               std::memcmp(data->data() + at, magic.data(), magic.size()) == 0;
    };
    if (starts_with("OggS")) return "ogg";
    if (starts_with("RIFF") && starts_with("WAVE", 8)) return "wav";
    if (starts_with("fLaC")) return "flac";
    if (starts_with("ID3")) return "mp3";
    return "unknown";
}

}  // namespace

std::vector<std::string> sound_info_lines(const SoundSource& sound) {
    const std::size_t size = sound.data ? sound.data->size() : 0;
    return {
        "Path: " + (sound.path.empty() ? std::string("(not from a file)") : sound.path),
        "Hash: " + sound.hash,
        "Format: " + std::string(format_name(sound.data.get())),
        fmt::format("Size {:.2f} MB", static_cast<double>(size) / 1024.0 / 1024.0),
    };
}

void draw_lines(InspectorUi& ui, const std::vector<std::string>& lines) {
    for (const auto& line : lines) ui.label(line);
}

}  // namespace tavik::inspector
