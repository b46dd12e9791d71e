// A run's settings: project registration only where a project file is.
#include "convert/project_file.hpp"

#include <gtest/gtest.h>

#include "converter/test_support.hpp"

namespace dravon_converter::project {
namespace {

namespace fs = std::filesystem;

// Looks at three kinds of output folder: with a project file, without one, and not existing at
// all. The last two are handled alike and are no error.
TEST(OutputSettings, ScenesAreAddedToAProjectOnlyWhereTheOutputFolderHasOne) {
    const fs::path dir = testing::scratch_dir();
    // The capitals in the extension check that the project file is found whatever its case.
    testing::write_file(dir / "with_project" / "Mine.PROJECT", R"({"scenes": []})");
    testing::write_file(dir / "without_project" / "notes.txt", "");
    struct Case {
        const char* folder;
        bool registered;
    };
    for (const Case& c : {Case{"with_project", true}, Case{"without_project", false}, Case{"not_there_yet", false}}) {
        SCOPED_TRACE(c.folder);
        auto [reporter, receiver] = make_reporter();
        const ConvertSettings settings = output_settings(dir / "legacy", dir / c.folder, reporter);
        EXPECT_EQ(settings.game_dir, dir / "legacy");
        EXPECT_EQ(settings.project_dir, dir / c.folder);
        EXPECT_EQ(settings.add_to_project, c.registered);
        const auto lines = testing::texts(testing::drain(receiver));
        if (c.registered) {
            EXPECT_TRUE(lines.empty());
        } else {
            // An empty folder list would also hide a second message, so the count is checked
            // before the text is read.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "no .project file in " + (dir / c.folder).string() +
                                    " - the scenes are written without one (the game links those that convert.json names)");
        }
        // The note about the absent project file is plain information and must not raise the
        // warning count of a run.
        EXPECT_EQ(reporter.warnings() + reporter.errors(), 0u);
    }
}

}  // namespace
}  // namespace dravon_converter::project
