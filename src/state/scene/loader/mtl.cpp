/*
 * Reads a Wavefront material library line by line into a list of materials. Each line is trimmed
 * and split into a key and a rest; "newmtl" appends a material, and the statements after it fill
 * the last one in the list. Small readers turn the rest into a number, a colour or a file name and
 * give none for text they cannot use, so a broken value does not fail the parse.
 */
#include "state/scene/loader/mtl.hpp"

#include <charconv>
#include <sstream>

namespace tavik::wavefront {

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Reads the number at the start of the text and ignores what follows, so "0.5 x" gives 0.5; empty
// text or a value outside the range of float gives none.
std::optional<float> number(std::string_view text) {
    float value = 0.0f;
    text = trim(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || text.empty()) return std::nullopt;
    return value;
}

std::optional<glm::vec3> colour(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string r, g, b;
    in >> r >> g >> b;
    const auto x = number(r);
    if (!x) return std::nullopt;
    // "Kd 0.5" states one grey value.
    if (g.empty()) return glm::vec3(*x);
    // Two values are neither a grey nor a colour: "Kd 0.5 0.2" leaves `b` empty, which does not
    // read as a number, and the result is none.
    const auto y = number(g);
    const auto z = number(b);
    if (!y || !z) return std::nullopt;
    return glm::vec3(*x, *y, *z);
}

// A texture statement may carry options ("-bm 0.5 file.png"); the file is the
// last word then, else the whole rest of the line (names with blanks).
std::optional<std::string> texture_name(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    if (text.front() != '-') return std::string(text);
    const auto blank = text.find_last_of(" \t");
    if (blank == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(blank + 1));
}

}  // namespace

std::vector<MtlMaterial> parse_mtl(std::string_view text) {
    std::vector<MtlMaterial> materials;
    std::size_t start = 0;
    // On the last line `end` is the text's size and `start` passes it by one, which ends the loop.
    // A final newline only adds one empty line, which is skipped.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const auto split = line.find_first_of(" \t");
        const std::string_view key = line.substr(0, split);
        const std::string_view rest = split == std::string_view::npos ? std::string_view{} : line.substr(split + 1);
        if (key == "newmtl") {
            materials.emplace_back().name = std::string(trim(rest));
            continue;
        }
        if (materials.empty()) continue;
        // Fetched anew for each line, because emplace_back may move the materials and leave an
        // older reference dangling.
        MtlMaterial& m = materials.back();
        if (key == "Ka") m.ambient = colour(rest);
        else if (key == "Kd") m.diffuse = colour(rest);
        else if (key == "Ks") m.specular = colour(rest);
        else if (key == "Ke") m.emissive = colour(rest);
        else if (key == "Ns") m.shininess = number(rest);
        else if (key == "d") m.dissolve = number(rest);
        else if (key == "Ni") m.optical_density = number(rest);
        else if (key == "illum") {
            // The range is tested before the cast, since converting a float too large for the
            // integer type is undefined. 2.7 becomes 2, and 300 leaves the field as it was.
            if (auto v = number(rest); v && *v >= 0.0f && *v <= 255.0f) m.illumination = std::uint8_t(*v);
        } else if (key == "map_Ka") m.ambient_texture = texture_name(rest);
        else if (key == "map_Kd") m.diffuse_texture = texture_name(rest);
        else if (key == "map_Ks") m.specular_texture = texture_name(rest);
        else if (key == "map_Ns") m.shininess_texture = texture_name(rest);
        else if (key == "map_d") m.dissolve_texture = texture_name(rest);
        else if (key == "bump" || key == "map_bump" || key == "map_Bump" || key == "norm")
            m.normal_texture = texture_name(rest);
    }
    return materials;
}

}  // namespace tavik::wavefront
