// The sample installation: made the same on every run, and every file of it
// read back without error by the converter's own reader of its format.
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "convert/car_params.hpp"
#include "convert/legacy_scan.hpp"
#include "convert/level_info.hpp"
#include "convert/texture.hpp"
#include "convert/wav_pcm.hpp"
#include "converter/test_support.hpp"
#include "dravon/fin.hpp"
#include "dravon/fob.hpp"
#include "dravon/hul_file.hpp"
#include "dravon/lights.hpp"
#include "dravon/mirror_planes.hpp"
#include "dravon/model.hpp"
#include "dravon/ncp.hpp"
#include "dravon/position_nodes.hpp"
#include "dravon/track_files.hpp"
#include "dravon/triggers.hpp"
#include "dravon/world.hpp"
#include "helper/ascii.hpp"
#include "sample/sample_installation.hpp"
#include "state/resources/ogg_decoder.hpp"

namespace dravon_converter {
namespace {

using sample::SampleFile;

// The error of reading one file with its format's reader; empty when it reads.
using FormatReader = std::function<std::string(const std::filesystem::path&, const SampleFile&)>;

// Fits any result type with ok() and error().message(). The .inf reader's error offers to_string()
// instead, so that entry builds its text itself.
template <typename Result>
std::string error_of(const Result& result) {
    return result.ok() ? std::string() : result.error().message();
}

// The table is built on the first call and then shared. Returning a reference matters to callers
// that compare find() with end() from separate calls: both iterators must come from the same map.
// Keys are lower case and include the dot.
const std::map<std::string, FormatReader>& readers() {
    static const std::map<std::string, FormatReader> table = {
        {".w", [](const auto& path, const auto&) { return error_of(reader::read_world(path)); }},
        {".m", [](const auto& path, const auto&) { return error_of(reader::read_model_first_lod(path)); }},
        {".prm", [](const auto& path, const auto&) { return error_of(reader::read_model_first_lod(path)); }},
        {".ncp", [](const auto& path, const auto&) { return error_of(reader::read_collision_file(path)); }},
        {".lit", [](const auto& path, const auto&) { return error_of(reader::read_lights(path)); }},
        {".rim", [](const auto& path, const auto&) { return error_of(reader::read_mirror_planes(path)); }},
        {".fin", [](const auto& path, const auto&) { return error_of(reader::read_instances(path)); }},
        {".fob", [](const auto& path, const auto&) { return error_of(reader::read_objects(path)); }},
        {".tri", [](const auto& path, const auto&) { return error_of(reader::read_triggers(path)); }},
        {".fan", [](const auto& path, const auto&) { return error_of(reader::read_ai_nodes(path)); }},
        {".pan", [](const auto& path, const auto&) { return error_of(reader::read_position_nodes(path)); }},
        {".taz", [](const auto& path, const auto&) { return error_of(reader::read_track_zones(path)); }},
        {".hul", [](const auto& path, const auto&) { return error_of(reader::read_hull_file(path)); }},
        {".bmp", [](const auto& path, const auto&) { return error_of(texture::load_bitmap(path)); }},
        {".wav", [](const auto&, const SampleFile& file) { return error_of(wav::read_pcm(file.bytes)); }},
        {".ogg",
         [](const auto&, const SampleFile& file) {
             // The decoder is given shared ownership of a copy of the bytes, so it doesn't depend
             // on the SampleFile staying alive.
             auto decoder = tavik::ogg::open(std::make_shared<const std::vector<std::uint8_t>>(file.bytes));
             if (!decoder.ok()) return decoder.error().message();
             // Opening alone isn't enough: a stream with an unknown or zero length counts as an
             // error too.
             return (*decoder)->total_frames().value_or(0) > 0 ? std::string() : std::string("no frames");
         }},
        {".txt",
         [](const auto& path, const auto&) {
             auto params = CarParams::parse(path);
             if (!params.ok()) return params.error().message();
             // A parameter file can parse and still carry warnings. For the sample the first
             // warning is treated as an error, so the file must be free of them.
             if (!params->warnings.empty()) return params->warnings.front();
             return params->model_files(0) ? std::string() : std::string("no body model");
         }},
        {".inf",
         [](const auto& path, const auto&) {
             const auto info = level::read_info_file(path);
             if (!info) return info.error().to_string();
             return level::info_name(*info) ? std::string() : std::string("no NAME");
         }},
    };
    return table;
}

TEST(SampleInstallation, IsTheSameOnEveryRun) {
    auto first = sample::installation_files();
    auto second = sample::installation_files();
    ASSERT_TRUE(first.ok()) << first.error().message();
    ASSERT_TRUE(second.ok()) << second.error().message();
    // Stops on different sizes, as the loop uses one index for both lists. Files are compared
    // position by position, so a changed order fails as well as changed bytes.
    ASSERT_EQ(first->size(), second->size());
    for (std::size_t i = 0; i < first->size(); ++i) {
        EXPECT_EQ((*first)[i].path, (*second)[i].path);
        EXPECT_TRUE((*first)[i].bytes == (*second)[i].bytes) << (*first)[i].path;
    }
}

TEST(SampleInstallation, EveryFileReadsBackWithItsFormatsReader) {
    const auto folder = testing::scratch_dir() / "legacy";
    ASSERT_TRUE(sample::write_installation(folder).ok());
    auto files = sample::installation_files();
    ASSERT_TRUE(files.ok());

    // Collects the extensions met. One is added after its reader was found, so the set can't hold
    // a format outside the table, and equal sizes at the end mean that both hold the same formats.
    std::set<std::string> formats;
    for (const SampleFile& file : *files) {
        const auto path = folder / file.path;
        // Compares the file on disk with the one in memory first, since most readers take the path
        // while the .wav and .ogg ones take the bytes.
        ASSERT_EQ(testing::read_file(path).size(), file.bytes.size()) << file.path;
        // File names may have upper-case extensions: ".BMP" is looked up as ".bmp".
        const std::string extension = tavik::ascii::to_lower(path.extension().string());
        const auto reader = readers().find(extension);
        // Must be an ASSERT, because the iterator is dereferenced next. A new format in the sample
        // fails here until the table gets a reader for it.
        ASSERT_NE(reader, readers().end()) << "no reader for " << file.path;
        EXPECT_EQ(reader->second(path, file), "") << file.path;
        formats.insert(extension);
    }
    // Every format of the table is in the sample.
    EXPECT_EQ(formats.size(), readers().size());
}

// The first cup's four tracks (one reversed), the battle and stunt arenas, the front end; the
// eight cars of the lowest rating and the wind-up car.
TEST(SampleInstallation, HoldsALevelForEveryModeAndAFullFieldOfCars) {
    const auto folder = testing::scratch_dir() / "legacy";
    ASSERT_TRUE(sample::write_installation(folder).ok());
    const auto lists = legacy::scan_for_conversion(folder);
    // The order is part of the check: levels are alphabetical, but a level's variants follow it
    // directly as reversed, mirrored, then both.
    EXPECT_EQ(lists.levels, (std::vector<std::string>{"arena1", "frontend", "garden1", "garden1/reversed",
                                                      "garden1/mirrored", "garden1/reversed/mirrored", "market1",
                                                      "nhood1", "stunts", "toy1"}));
    // Nine cars in alphabetical order; an extra folder taken for a car would fail the comparison.
    EXPECT_EQ(lists.cars, (std::vector<std::string>{"beetle", "clockwork", "dumper", "milkvan", "minivan", "rc_sedan",
                                                    "scooter", "tractor", "trolley"}));
}

TEST(SampleInstallation, GoesOnlyIntoANewFolder) {
    const auto scratch = testing::scratch_dir();
    // A folder that is there already is refused and left as it was.
    testing::write_file(scratch / "taken" / "mine.txt", "keep");
    // The folder holds no sample file, so its mere existence is what leads to the refusal.
    // convert_sample relies on this rule: it looks for the legacy folder first and skips the
    // writing when it is there.
    EXPECT_FALSE(sample::write_installation(scratch / "taken").ok());
    EXPECT_EQ(testing::read_file(scratch / "taken" / "mine.txt"), "keep");
}

}  // namespace
}  // namespace dravon_converter
