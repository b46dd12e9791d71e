/*
 * Pins the exact text that shader loading hands on: placeholder substitution, the lines put in
 * behind #version for a pipeline stage, and the joining of included files. The first two tests
 * work on strings alone. The last two write small shaders to a scratch folder, register it with
 * resources::add_folder and only then read them through load.
 */
#include "rendering/gpu/shader_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "resources/resources.hpp"
#include "engine/helper/scratch_folder.hpp"

namespace tavik::gpu::shader_text {
namespace {

TEST(ShaderText, EveryOccurrenceIsReplacedInTheOrderGiven) {
    // The entries run one after another over the whole text, so [A] first becomes [B], and the
    // second entry then turns that and the original [B] into 2. With the two swapped, x[A] would
    // end as x[B].
    const std::array<Substitution, 3> substitutions{Substitution{"[A]", "[B]"}, Substitution{"[B]", "2"},
                                                    Substitution{"[MAX_LIGHTS]", "0"}};
    EXPECT_EQ(substitute("x[A] y[B] z[A] [MAX_LIGHTS][MAX_LIGHTS]", substitutions), "x2 y2 z2 00");
    // A value that contains its own placeholder does not loop.
    const std::array<Substitution, 1> self{Substitution{"N", "NN"}};
    EXPECT_EQ(substitute("N-N", self), "NN-NN");
}

TEST(ShaderText, StageSourceKeepsVersionFirstAndTheFileLineNumbers) {
    const std::array<PipelineConstant, 2> constants{PipelineConstant{"REVERSE_Z", 1.0}, PipelineConstant{"K", 0.25}};
    const std::string source = stage_source("// header\n#version 450\nvoid fs_blur() {}\n", "FRAGMENT_SHADER", "fs_blur",
                                            constants);
    EXPECT_EQ(source,
              "// header\n#version 450\n"
              "#define FRAGMENT_SHADER 1\n"
              "#define fs_blur main\n"
              "#define REVERSE_Z 1.0\n"
              "#define K 0.25\n"
              "#line 3\n"
              "void fs_blur() {}\n");
}

TEST(ShaderText, ShadersLoadFromTheResourceFoldersWithSubstitutions) {
    const auto folder = testing_support::scratch_folder("shader_text_test");
    std::filesystem::create_directories(folder / "shader");
    // The temporary stream closes at the end of the statement, so the file is complete before load
    // reads it.
    std::ofstream(folder / "shader" / "lights.glsl") << "#version 450\nconst uint n = [MAX_LIGHTS];\n";
    resources::add_folder(folder.string());
    const std::array<Substitution, 1> limits{Substitution{"[MAX_LIGHTS]", "0"}};
    auto text = load("shader/lights.glsl", limits);
    ASSERT_TRUE(text.ok()) << text.error().to_string();
    EXPECT_EQ(*text, "#version 450\nconst uint n = 0;\n");

    auto missing = load("shader/missing.glsl");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().to_string().find("shader: can not read shader/missing.glsl"), std::string::npos);
}

TEST(ShaderText, IncludesAreReadBesideTheIncludingFileAndKeepLineNumbers) {
    const auto folder = testing_support::scratch_folder("shader_include_test");
    std::filesystem::create_directories(folder / "shader" / "common");
    std::ofstream(folder / "shader" / "main.glsl") << "#version 450\n#include \"common/a.glsl\"\nvoid main() {}\n";
    // b.glsl is named without common/, so it is found only when the path is taken from the folder
    // of a.glsl. The [N] here shows that substitutions reach included text too.
    std::ofstream(folder / "shader" / "common" / "a.glsl") << "  #include \"b.glsl\"\nconst uint a = [N];\n";
    std::ofstream(folder / "shader" / "common" / "b.glsl") << "const uint b = 2u;\n";
    std::ofstream(folder / "shader" / "loop.glsl") << "#include \"loop.glsl\"\n";
    std::ofstream(folder / "shader" / "broken.glsl") << "#include \"common/none.glsl\"\n";
    resources::add_folder(folder.string());
    const std::array<Substitution, 1> n{Substitution{"[N]", "1u"}};
    auto text = load("shader/main.glsl", n);
    ASSERT_TRUE(text.ok()) << text.error().to_string();
    EXPECT_EQ(*text,
              "#version 450\n#line 1\n#line 1\nconst uint b = 2u;\n#line 2\nconst uint a = 1u;\n#line 3\n"
              "void main() {}\n");

    auto loop = load("shader/loop.glsl");
    ASSERT_FALSE(loop.ok());
    EXPECT_NE(loop.error().to_string().find("inside itself"), std::string::npos) << loop.error().to_string();
    auto broken = load("shader/broken.glsl");
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().to_string().find("shader/common/none.glsl"), std::string::npos);
}

}  // namespace
}  // namespace tavik::gpu::shader_text
