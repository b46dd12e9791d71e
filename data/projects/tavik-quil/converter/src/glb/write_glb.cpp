/*
 * Turns a builder's document and binary buffer into one glb byte string and puts it on disk. The
 * path runs from write_glb through glb_file_bytes, which takes the document, repairs it, reports
 * what changed, turns it into text and packs text and buffer with glb_container. The repairs have
 * to come before the text is made, since the text is what ends up in the file. Within them,
 * numbers that are not finite go first, because the emissive scaling divides by the values it
 * finds.
 */
#include "glb/write_glb.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/json_out.hpp"
#include "glb/json_text.hpp"
#include "glb/little_endian.hpp"
#include "helper/atomic_file.hpp"

namespace dravon_converter::glb {

namespace {

constexpr std::uint32_t magic_gltf = 0x46546C67;  // "glTF"
constexpr std::uint32_t chunk_json = 0x4E4F534A;
constexpr std::uint32_t chunk_bin = 0x004E4942;

// Rounds up to a multiple of 4, the chunk alignment glTF asks for: 5 gives 8, 8 stays 8 and 0
// stays 0.
std::size_t padded(std::size_t length) { return (length + 3) / 4 * 4; }

}  // namespace

// Divides all channels by the strongest, so their ratios and thus the colour survive: {2, 1, 0.5}
// becomes {1, 0.5, 0.25} with strength 2. A material that was both clamped and scaled returns
// Strength, because the caller needs that result to list the extension.
EmissiveRepair bound_emissive(json::Object& material) {
    json::Value* factor = material.find("emissiveFactor");
    if (factor == nullptr || factor->as_array() == nullptr) return EmissiveRepair::None;
    json::Array& channels = *factor->as_array();
    double strongest = 0.0;
    EmissiveRepair repair = EmissiveRepair::None;
    for (json::Value& channel : channels) {
        const double v = channel.as_f64().value_or(0.0);
        // A channel that is not a number is written as 0, just like a negative one.
        if (v < 0.0 || !channel.is_number()) {
            channel = json::Value(0.0);
            repair = EmissiveRepair::Clamped;
        }
        // A negative v cannot win here, as strongest starts at 0.
        strongest = std::max(strongest, v);
    }
    // Past this point strongest is above 1, so the division below cannot be by zero.
    if (strongest <= 1.0) return repair;
    for (json::Value& channel : channels) channel = json::Value(channel.as_f64().value_or(0.0) / strongest);
    json::Value* extensions = material.find("extensions");
    if (extensions == nullptr || extensions->as_object() == nullptr) {
        extensions = &material.set("extensions", json::Object{});
    }
    // A strength already on the material is multiplied rather than replaced, which keeps factor
    // times strength as it was: an old strength of 3 with a strongest channel of 2 gives 6. A
    // missing or non-numeric one counts as 1.
    double existing = 1.0;
    if (const json::Value* old = extensions->as_object()->find(emissive_strength_extension)) {
        if (const json::Object* record = old->as_object()) {
            if (const json::Value* s = record->find("emissiveStrength")) existing = s->as_f64().value_or(1.0);
        }
    }
    extensions->as_object()->set(emissive_strength_extension,
                                 json::Object{{"emissiveStrength", existing * strongest}});
    return EmissiveRepair::Strength;
}

namespace {

// Adds the name at most once, and starts a new list when the key is missing or holds something
// other than an array.
void use_extension(json::Object& document, std::string_view name) {
    json::Value* used = document.find("extensionsUsed");
    if (used == nullptr || used->as_array() == nullptr) used = &document.set("extensionsUsed", json::Array{});
    json::Array& names = *used->as_array();
    const bool listed = std::any_of(names.begin(), names.end(), [name](const json::Value& v) {
        return v.as_string() != nullptr && *v.as_string() == name;
    });
    if (!listed) names.emplace_back(name);
}

}  // namespace

DocumentRepairs repair_document(json::Value& document) {
    DocumentRepairs repairs;
    // Has to run before bound_emissive: an infinite channel would become the divisor there, and
    // infinity divided by itself is NaN.
    repairs.non_finite = json_out::replace_non_finite(document).size();
    json::Object* top = document.as_object();
    if (top == nullptr) return repairs;
    json::Value* materials = top->find("materials");
    if (materials == nullptr || materials->as_array() == nullptr) return repairs;
    bool strength_used = false;
    for (json::Value& material : *materials->as_array()) {
        json::Object* object = material.as_object();
        if (object == nullptr) continue;
        const EmissiveRepair repair = bound_emissive(*object);
        // Counts materials, not channels: one with two negative channels adds 1.
        if (repair != EmissiveRepair::None) ++repairs.emissive;
        strength_used = strength_used || repair == EmissiveRepair::Strength;
    }
    // `materials` may move when a key is added to `top`, so it is not used past here.
    if (strength_used) use_extension(*top, emissive_strength_extension);
    return repairs;
}

std::vector<std::uint8_t> glb_container(std::string_view json_text, std::span<const std::uint8_t> bin) {
    const std::size_t json_length = padded(json_text.size());
    const std::size_t bin_length = padded(bin.size());
    // File header of 12 bytes, then 8 bytes of length and type before each chunk. With 5 bytes of
    // JSON and 6 of binary: 12 + 8 + 8 + 8 + 8 = 44.
    const std::size_t total = 12 + 8 + json_length + (bin.empty() ? 0 : 8 + bin_length);

    std::vector<std::uint8_t> out;
    out.reserve(total);
    append_u32(out, magic_gltf);
    append_u32(out, 2);
    append_u32(out, static_cast<std::uint32_t>(total));
    append_u32(out, static_cast<std::uint32_t>(json_length));
    append_u32(out, chunk_json);
    out.insert(out.end(), json_text.begin(), json_text.end());
    // JSON is padded with spaces, which a parser skips as whitespace; the binary chunk below is
    // padded with zeros. The chunk lengths written include this padding.
    out.resize(out.size() + (json_length - json_text.size()), ' ');
    if (!bin.empty()) {
        append_u32(out, static_cast<std::uint32_t>(bin_length));
        append_u32(out, chunk_bin);
        out.insert(out.end(), bin.begin(), bin.end());
        out.resize(out.size() + (bin_length - bin.size()), 0);
    }
    return out;
}

tavik::Result<std::vector<std::uint8_t>> glb_file_bytes(const GlbBuilder& builder,
                                                        std::span<const std::uint32_t> roots,
                                                        std::string_view file_label, const Reporter& reporter) {
    json::Value document = builder.document(roots);
    const DocumentRepairs repairs = repair_document(document);
    // Adds the values the builder had already replaced to those found in the document, so that one
    // warning covers both.
    const std::uint64_t non_finite = repairs.non_finite + builder.replaced_non_finite();
    if (non_finite > 0) {
        reporter.warning(fmt::format("  glb: {} values that are not finite written as 0 in {}", non_finite, file_label));
    }
    if (repairs.emissive > 0) {
        reporter.warning(fmt::format("  glb: {} emissive factors brought into 0..1 in {}", repairs.emissive, file_label));
    }
    if (builder.reordered_key_times() > 0) {
        reporter.warning(fmt::format("  glb: {} animation key times moved to keep the times rising in {}",
                                     builder.reordered_key_times(), file_label));
    }
    auto text = compact_text(document);
    if (!text) return text.error();
    return glb_container(*text, builder.buffer());
}

tavik::Status write_glb(const GlbBuilder& builder, const std::filesystem::path& path,
                        std::span<const std::uint32_t> roots, const Reporter& reporter) {
    // The bytes are complete before the disk is touched, so a text that fails creates no folder.
    auto bytes = glb_file_bytes(builder, roots, path.string(), reporter);
    if (!bytes) return bytes.error();
    // A bare file name has no parent and goes into the current folder. A folder that already
    // exists is no error for create_directories.
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return tavik::Error(error.message()).context(fmt::format("glb: cannot create the folder of {}", path.string()));
        }
    }
    // Through a temporary file, so a crash never leaves a torn glb that a later run takes as done.
    return tavik::atomic_file::write(
        path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace dravon_converter::glb
