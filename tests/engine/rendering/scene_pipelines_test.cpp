/*
 * Builds scene pipelines on the fixture's device and checks what is left when the light count is
 * extreme, a shader file is unreadable or a setting forces a rebuild. The pipeline tests share one
 * list of rows and work out their expectations from each row's numeric value or its row info. The
 * layout test goes round the pipelines: a helper compiles one shader stage by itself and asks
 * OpenGL where the block members landed, which needs the fixture's context to be current. Those
 * answers are compared with the host structs and with fixed byte offsets.
 */
#include "rendering/scene_pipelines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "gpu/gpu_fixture.hpp"
#include "rendering/frame_uniforms.hpp"
#include "rendering/gpu/gl_program.hpp"
#include "rendering/gpu/shader_text.hpp"
#include "rendering/light_uniform.hpp"
#include "rendering/material_uniform.hpp"
#include "rendering/shader_limits.hpp"
#include "resources/resources.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

// The order alternates rows that compare depth with rows that do not, depth rows first. The
// rebuild test relies on the enum values following the same pattern.
constexpr PipelineRow depth_and_colour_rows[] = {
    PipelineRow::DepthAll,        PipelineRow::DepthNoCompare,        PipelineRow::DepthNoWrite,
    PipelineRow::DepthNoCompareNoWrite, PipelineRow::Color,           PipelineRow::ColorNoCompare,
    PipelineRow::ColorNoWrite,    PipelineRow::ColorNoCompareNoWrite, PipelineRow::ColorAdditive,
    PipelineRow::ColorAdditiveNoCompare};

TEST_F(GpuFixture, EveryDepthAndColourPipelineBuildsWithNoLightsOneAndTheMostABlockHolds) {
    // The limit depends on the device's largest uniform block, so it is computed here and not
    // written as a number.
    const std::uint32_t most = light_capacity(device->limits().max_uniform_block_size);
    for (std::uint32_t max_lights : {0u, 1u, most, most + 1000}) {
        // Made before the pipelines so that messages from the constructor are caught, and anew in
        // each pass so that an earlier pass cannot satisfy a check.
        testing_support::LogWatch log;
        ScenePipelines pipelines(*device, PipelineSettings{}, max_lights);
        SCOPED_TRACE(max_lights);
        EXPECT_EQ(pipelines.max_lights(), std::min(max_lights, most));
        // Asking for exactly the limit is fine; only the last value, 1000 above it, is clamped and
        // warned about.
        EXPECT_EQ(log.saw(LogLevel::Warning, "max_lights"), max_lights > most);
        EXPECT_FALSE(log.saw(LogLevel::Error, "does not compile"));
        EXPECT_EQ(pipelines.table().size(), pipeline_rows_without_ssao);
        for (PipelineRow row : depth_and_colour_rows) EXPECT_TRUE(pipelines.pipeline(row)) << row_info(row).name;
    }
}

TEST_F(GpuFixture, AShaderFileThatCannotBeReadIsReportedOnceAndOnlyItsPipelinesAreLeftOut) {
    // A folder registered in front of the others shadows the colour shader with bytes that are no text.
    const auto folder = testing_support::scratch_folder("scene_pipelines_test");
    std::filesystem::create_directories(folder / "shader");
    const auto broken = folder / "shader" / "base.glsl";
    // The bytes 0xff and 0xfe never occur in valid UTF-8. The temporary stream closes at the end
    // of this statement, so the whole file is on disk before the pipelines load it.
    std::ofstream(broken, std::ios::binary) << "#version 450\n\xff\xfe\n";
    resources::add_folder(folder.string());

    testing_support::LogWatch log;
    ScenePipelines pipelines(*device, PipelineSettings{}, 1);
    const auto records = log.since();
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const LogRecord& r) {
                                return r.level == LogLevel::Warning &&
                                       r.message.find("shader/base.glsl") != std::string::npos;
                            }),
              1);
    // A row whose shader failed keeps its place in the table and just yields an empty handle.
    EXPECT_EQ(pipelines.table().size(), pipeline_rows_without_ssao);
    for (PipelineRow row : depth_and_colour_rows)
        EXPECT_EQ(static_cast<bool>(pipelines.pipeline(row)), row_info(row).shader != ShaderFile::Base)
            << row_info(row).name;
    // Later look-ups of the name fall through to the real folder again.
    std::filesystem::remove(broken);
}

TEST_F(GpuFixture, RebuildsReplaceThePipelinesAndNeverGrowTheTable) {
    ScenePipelines pipelines(*device, PipelineSettings{}, 4);
    const gpu::ShaderHandle colour_module = pipelines.table()[4].module;
    const gpu::PipelineHandle first_colour = pipelines.pipeline(PipelineRow::Color);

    // Started after the first build, so only messages from the rebuild count.
    testing_support::LogWatch log;
    pipelines.set_sample_count(4);
    EXPECT_TRUE(log.saw(LogLevel::Info, "recreating pipeline"));
    EXPECT_TRUE(log.saw(LogLevel::Info, "recreating shadow pipeline"));
    EXPECT_EQ(pipelines.table().size(), pipeline_rows_without_ssao);
    EXPECT_EQ(pipelines.table()[4].module, colour_module);  // kept across the rebuild
    // A rebuild hands out new handles, so one fetched earlier must be looked up again.
    EXPECT_NE(pipelines.pipeline(PipelineRow::Color), first_colour);
    for (PipelineRow row : depth_and_colour_rows) {
        // Needs every depth row to have a lower enum value than Color. Depth rows stay at one
        // sample whatever the setting.
        const bool colour = static_cast<int>(row) >= static_cast<int>(PipelineRow::Color);
        EXPECT_EQ(device->pipeline_desc(pipelines.pipeline(row)).sample_count, colour ? 4u : 1u) << row_info(row).name;
    }

    pipelines.set_reverse_z(true);
    for (PipelineRow row : depth_and_colour_rows) {
        // Even values compare depth and odd ones are the NoCompare rows. With reversed depth
        // nearer means larger, hence Greater; a row added out of step would break this parity.
        const bool tested = static_cast<int>(row) % 2 == 0;
        EXPECT_EQ(device->pipeline_desc(pipelines.pipeline(row)).depth_stencil->depth_compare,
                  tested ? gpu::CompareFunction::Greater : gpu::CompareFunction::Always)
            << row_info(row).name;
    }

    // Made anew, not appended.
    pipelines.create_pipelines(false);
    pipelines.create_pipelines(false);
    EXPECT_EQ(pipelines.table().size(), pipeline_rows_without_ssao);
    // The sample count set earlier outlives later rebuilds.
    EXPECT_EQ(device->pipeline_desc(pipelines.pipeline(PipelineRow::Color)).sample_count, 4u);
}

// The size and some member offsets of a uniform block as the driver lays it out.
struct BlockLayout {
    // Stays -1 when the linked program has no such active block.
    GLint size = -1;
    std::vector<GLint> offsets;
};

BlockLayout block_layout(const std::string& file, std::uint32_t max_lights, const char* stage_define,
                         const char* block, const std::vector<const char*>& members) {
    auto text = gpu::shader_text::load(file);
    EXPECT_TRUE(text.ok());
    // The limits go into the text before compiling, because the light array's length, and so the
    // block's size, depends on max_lights.
    const gpu::ShaderModuleDesc module{"layout probe", apply_shader_limits(*text, max_lights)};
    const GLenum kind = std::string(stage_define) == "VERTEX_SHADER" ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    const gpu::ShaderStage entry{{}, kind == GL_VERTEX_SHADER ? "vs_main" : "fs_main", {}};
    auto stage = gpu::gl::compile_stage(kind, gpu::gl::stage_source(kind, module, entry), module, entry, "layout probe");
    EXPECT_TRUE(stage.ok()) << stage.error().to_string();
    auto program = gpu::gl::link_program({*stage}, "layout probe");
    EXPECT_TRUE(program.ok()) << program.error().to_string();
    BlockLayout out;
    const GLuint index = glGetUniformBlockIndex(*program, block);
    if (index != GL_INVALID_INDEX) glGetActiveUniformBlockiv(*program, index, GL_UNIFORM_BLOCK_DATA_SIZE, &out.size);
    for (const char* member : members) {
        GLuint member_index = GL_INVALID_INDEX;
        glGetUniformIndices(*program, 1, &member, &member_index);
        GLint offset = -1;
        if (member_index != GL_INVALID_INDEX) glGetActiveUniformsiv(*program, 1, &member_index, GL_UNIFORM_OFFSET, &offset);
        // Pushed even when the member was not found, as -1, so offsets line up with the requested
        // members.
        out.offsets.push_back(offset);
    }
    glDeleteProgram(*program);
    return out;
}

TEST_F(GpuFixture, TheShadersLayTheirBlocksOutAsTheHostRecordsAre) {
    const BlockLayout material = block_layout(
        "shader/base.glsl", 2, "FRAGMENT_SHADER", "MaterialBlock",
        {"MaterialBlock.alpha", "MaterialBlock.roughness", "MaterialBlock.transforms[3].uv_index",
         "MaterialBlock.texture_mask", "MaterialBlock.mapping_scale", "MaterialBlock.smooth_shading"});
    EXPECT_EQ(material.size, static_cast<GLint>(sizeof(MaterialUniform)));
    // The third value is 244: transforms start at 128, each takes 32 bytes, and uv_index sits 20
    // bytes into element 3.
    EXPECT_EQ(material.offsets, (std::vector<GLint>{84, 120, 128 + 3 * 32 + 20, 576, 592, 608}));

    for (std::uint32_t max_lights : {0u, 1u, 3u}) {
        const BlockLayout lights = block_layout("shader/base.glsl", max_lights, "FRAGMENT_SHADER", "LightsBlock",
                                                {"LightsBlock.lights[1].light_type", "LightsBlock.lights[0].enabled"});
        // With max_lights 0 the block still holds one light, as a GLSL array cannot have length
        // zero.
        EXPECT_EQ(lights.size, static_cast<GLint>(std::max(max_lights, 1u) * sizeof(LightUniform))) << max_lights;
        if (max_lights >= 2) {
            // Lights are 112 bytes apart with light_type at 44, giving 156. Element 1 exists only
            // from two lights up.
            EXPECT_EQ(lights.offsets[0], 112 + 44);
        }
        EXPECT_EQ(lights.offsets[1], 88);
    }

    const BlockLayout camera = block_layout("shader/base.glsl", 1, "VERTEX_SHADER", "CameraBlock", {});
    EXPECT_EQ(camera.size, static_cast<GLint>(sizeof(CameraUniform)));
    const BlockLayout scene = block_layout("shader/base.glsl", 1, "FRAGMENT_SHADER", "SceneBlock", {});
    EXPECT_EQ(scene.size, static_cast<GLint>(sizeof(SceneUniform)));
    const BlockLayout skeleton = block_layout("shader/depth.glsl", 1, "VERTEX_SHADER", "SkeletonBlock", {});
    // One 4x4 float matrix takes 64 bytes, and the shader's block ends after the last joint.
    EXPECT_EQ(skeleton.size, static_cast<GLint>(max_joints * 64));
    const BlockLayout morph = block_layout("shader/depth.glsl", 1, "VERTEX_SHADER", "MorphWeightsBlock",
                                           {"MorphWeightsBlock.count"});
    // The count follows the weights at 4096, and its 4 bytes are padded to 16, giving 4112.
    EXPECT_EQ(morph.size, 4112);
    EXPECT_EQ(morph.offsets[0], 4096);
}

}  // namespace
}  // namespace tavik
