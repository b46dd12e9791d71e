// A copy of the sample with one file of one format cut short: the run names the
// file, goes on, and converts the rest.
#include <algorithm>

#include <gtest/gtest.h>

#include "converter/sample/sample_conversion.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

struct Damage {
    const char* file;  // in the installation
    MessageKind kind;  // the line that names it: an Error where the file's level or car fails
    bool header = false;  // its first bytes overwritten, instead of cutting the file in half
    const char* named = nullptr;  // what that line names, when not the file's name
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.file; }

class DamagedSample : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedSample, TheRunNamesTheFileAndConvertsTheRest) {
    const Damage& damage = GetParam();
    const auto folder = testing::scratch_dir();
    ASSERT_TRUE(sample::write_installation(folder / "legacy").ok());
    const fs::path damaged = folder / "legacy" / damage.file;
    if (damage.header) {
        std::string bytes = testing::read_file(damaged);
        bytes.replace(0, 4, "JUNK");
        testing::write_file(damaged, bytes);
    } else {
        fs::resize_file(damaged, fs::file_size(damaged) / 2);
    }

    const auto run = testing::convert_sample(folder);
    const std::string name = damage.named != nullptr ? damage.named : damaged.filename().string();
    const auto lines = testing::texts_of(run.messages, damage.kind);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(name) != std::string::npos; }),
              lines.end())
        << "no line names " << name << ":\n" << ::testing::PrintToString(testing::texts_of(run.messages, MessageKind::Error))
        << "\n" << ::testing::PrintToString(testing::texts_of(run.messages, MessageKind::Warning));
    EXPECT_TRUE(std::holds_alternative<ReportFinished>(run.messages.back()));
    // The other level and the other car are whole.
    EXPECT_TRUE(fs::exists(run.settings.project_dir / "toy1.scene"));
    EXPECT_TRUE(fs::exists(run.settings.assets_dir / "levels" / "toy1" / "toy1.glb"));
    EXPECT_TRUE(fs::exists(run.settings.assets_dir / "cars" / "rc_sedan" / "rc_sedan.glb"));
}

INSTANTIATE_TEST_SUITE_P(
    EachFormat, DamagedSample,
    ::testing::Values(Damage{"levels/garden1/garden1.w", MessageKind::Error},
                      Damage{"levels/garden1/garden1.ncp", MessageKind::Error},
                      Damage{"levels/garden1/garden1.lit", MessageKind::Warning},
                      Damage{"levels/garden1/garden1.rim", MessageKind::Error},
                      Damage{"levels/garden1/garden1.fin", MessageKind::Error},
                      Damage{"levels/garden1/post.prm", MessageKind::Warning},
                      Damage{"levels/garden1/garden1.fob", MessageKind::Error},
                      Damage{"levels/garden1/garden1.tri", MessageKind::Error},
                      Damage{"levels/garden1/garden1.fan", MessageKind::Error},
                      Damage{"levels/garden1/garden1.pan", MessageKind::Error},
                      Damage{"levels/garden1/garden1.taz", MessageKind::Error},
                      Damage{"levels/garden1/garden1a.bmp", MessageKind::Warning},
                      Damage{"models/barrel.m", MessageKind::Warning},
                      Damage{"cars/trolley/body.m", MessageKind::Warning},
                      Damage{"cars/trolley/trolley.hul", MessageKind::Warning},
                      // Text files are read whatever they hold: cut short, they lose their last
                      // section or value, which the car's and the level's report lines name.
                      Damage{"cars/trolley/parameters.txt", MessageKind::Warning},
                      Damage{"levels/garden1/garden1.inf", MessageKind::Warning, false, ".inf"},
                      // A WAV cut short still plays what it holds; one that is no RIFF file is passed over.
                      Damage{"wavs/hit1.wav", MessageKind::Warning, true}),
    [](const ::testing::TestParamInfo<Damage>& info) {
        std::string name = fs::path(info.param.file).filename().string();
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

}  // namespace
}  // namespace dravon_converter
