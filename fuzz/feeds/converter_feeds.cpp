// Feeds of the converter's readers: the legacy game's files, Steam's and the downloaded packs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "convert/car_params.hpp"
#include "dravon/lights.hpp"
#include "dravon/mirror_planes.hpp"
#include "dravon/model.hpp"
#include "dravon/position_nodes.hpp"
#include "dravon/triggers.hpp"
#include "download/zip_extract.hpp"
#include "glb/png_codec.hpp"
#include "feeds/feed_functions.hpp"
#include "steam/vdf.hpp"

namespace tavik::fuzz {
namespace {

// The view borrows the bytes without copying and takes its length from the span, so zero bytes
// inside stay part of the text and no terminator is needed.
std::string_view as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Drops the value and keeps only success or the error, so one helper serves results of different
// types.
template <typename ReadResult>
Status verdict(const ReadResult& result) {
    if (!result) return result.error();
    return {};
}

}  // namespace

namespace reader = dravon_converter::reader;

// `.m` models: every level of detail, and the first one alone.
Status feed_legacy_model(std::span<const std::uint8_t> bytes) {
    const auto path = scratch_file("model.m", bytes);
    const auto first = reader::read_model_first_lod(path);
    const auto whole = reader::read_model_file(path);
    // The check runs one way only: damage in a later level may fail the whole file while the first
    // level still reads.
    if (whole && !first) broken_promise("legacy model: the whole file reads but its first level does not");
    return verdict(whole);
}

// The reader takes a path, so the bytes go through a scratch file first; a refused file comes back
// as the reader's error.
Status feed_legacy_triggers(std::span<const std::uint8_t> bytes) {
    return verdict(reader::read_triggers(scratch_file("level.tri", bytes)));
}

Status feed_legacy_lights(std::span<const std::uint8_t> bytes) {
    return verdict(reader::read_lights(scratch_file("level.lit", bytes)));
}

Status feed_legacy_mirror_planes(std::span<const std::uint8_t> bytes) {
    return verdict(reader::read_mirror_planes(scratch_file("level.rim", bytes)));
}

Status feed_legacy_position_nodes(std::span<const std::uint8_t> bytes) {
    return verdict(reader::read_position_nodes(scratch_file("level.pan", bytes)));
}

// The converter's own picture decoding: the legacy game's bitmaps and the PNGs it reads back.
Status feed_converter_picture(std::span<const std::uint8_t> bytes) {
    auto picture = dravon_converter::texture::decode_picture_rgba(bytes);
    if (!picture) return picture.error();
    // The cast comes first so that the whole product is worked out in std::size_t. A picture of 3
    // by 2 must hold exactly 24 bytes, four a pixel.
    if (picture->pixels.size() != std::size_t(picture->width) * picture->height * 4)
        broken_promise("converter picture: the pixels do not fill the picture");
    return {};
}

// parameters.txt never fails; every lookup is run over what it holds.
Status feed_car_params(std::span<const std::uint8_t> bytes) {
    const auto params = dravon_converter::CarParams::parse_text(as_text(bytes));
    // The keys come from the section itself, so each lookup meets a key that is present, and every
    // value goes through each conversion whatever its form. The results are dropped; the calls
    // only have to return.
    const auto look_up = [](const dravon_converter::ParamSection& section) {
        for (const auto& entry : section.entries) {
            (void)section.values(entry.key);
            (void)section.number_of(entry.key);
            (void)section.vec3(entry.key);
            (void)section.flag(entry.key);
            (void)dravon_converter::cars::whole_numbers(entry.values);
        }
    };
    look_up(params.top);
    for (const auto& section : params.sections) {
        look_up(section);
        (void)params.section(section.name, section.number);
    }
    // These numbers are asked for whatever the text defines, so -1 and numbers without a section
    // of their own can come up too.
    for (std::int32_t number = -1; number < 8; ++number) (void)params.model_files(number);
    return {};
}

// libraryfolders.vdf and appmanifest_*.acf never fail either.
Status feed_vdf(std::span<const std::uint8_t> bytes) {
    const std::string_view text = as_text(bytes);
    (void)dravon_converter::steam::split_lines(text);
    // The keys are fixed, so the lookup also runs over text that holds none of them.
    for (const std::string_view key : {"path", "installdir", "apps"}) (void)dravon_converter::steam::vdf_values(text, key);
    return {};
}

// A downloaded pack: every entry it keeps is written under the target folder,
// and nothing beside the archive may appear outside it.
Status feed_zip_pack(std::span<const std::uint8_t> bytes) {
    const auto archive = scratch_file("pack/pack.zip", bytes);
    const auto folder = archive.parent_path();
    const auto target = folder / "out";
    std::error_code ignored;
    // Output left by an earlier input would mix with this one's, so the target is removed first; a
    // failure to remove it is ignored.
    std::filesystem::remove_all(target, ignored);
    auto [reporter, receiver] = dravon_converter::make_reporter();
    // The predicate accepts every name it is given, so it turns no entry away.
    const dravon_converter::DownloadPack pack{"pack.zip", "", [](std::string_view) { return true; }, 0,
                                                        false};
    const auto written = dravon_converter::download::extract_pack(archive, pack, target, reporter);
    // This runs before the verdict is returned, so files left by a failed extraction are checked
    // as well. An entry named "../x" written as it stands would land at pack/x, beside the
    // archive, and be caught here.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        // The iterator yields the folder joined with each name, the same form archive and target
        // have, so comparing the paths directly is enough.
        if (entry.path() != archive && entry.path() != target) {
            broken_promise("zip pack: an entry was written outside the target folder: " + entry.path().string());
        }
    }
    return verdict(written);
}

}  // namespace tavik::fuzz
