/*
 * Calls the shader limit, pipeline description and vertex layout functions as plain functions and
 * compares what they return, so no GPU device is needed. The pipeline tests hand a row and a
 * settings value to `describe_pipeline` and read the description that comes back; changing the
 * settings between calls shows which fields follow them. The expected values are written out by
 * hand here, so a change to the table or to the record layouts has to be made in this code too.
 */
#include "rendering/pipeline_table.hpp"

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "rendering/shader_limits.hpp"
#include "rendering/vertex_layout.hpp"

namespace tavik {
namespace {

using gpu::CompareFunction;

// `[MAX_LIGHTS]` stands at both ends of the text, so replacing only the first match would fail. A
// count of 0 must come out as "0" rather than be raised to some minimum, and a seven-digit count
// must come out as bare digits with no grouping.
TEST(ShaderLimits, EveryPlaceholderIsReplacedAndZeroLightsStaysZero) {
    const std::string text = "[MAX_LIGHTS] [MAX_JOINTS] [MAX_MORPH_TARGETS] [MAX_SHADOW_VIEWS] [MAX_LIGHTS]";
    EXPECT_EQ(apply_shader_limits(text, 0), "0 256 256 16 0");
    EXPECT_EQ(apply_shader_limits(text, 1234567), "1234567 256 256 16 1234567");
    EXPECT_EQ(apply_shader_limits("no placeholders", 3), "no placeholders");
}

// The capacity is a whole-number division: 146 * 112 = 16352 fits in 16384 bytes, while a 147th
// light would need 16464. A block size of 0 gives a capacity of 0.
TEST(ShaderLimits, TheLightCountIsHeldWithinOneUniformBlock) {
    EXPECT_EQ(light_capacity(16384), 146u);  // 16384 / 112
    EXPECT_EQ(light_capacity(0), 0u);
    // The watch starts before the two calls that must stay silent. The limit is inclusive, so
    // asking for exactly 146 is no cause for a warning.
    testing_support::LogWatch log;
    EXPECT_EQ(clamp_max_lights(10, 16384), 10u);
    EXPECT_EQ(clamp_max_lights(146, 16384), 146u);
    EXPECT_FALSE(log.saw(LogLevel::Warning, "max_lights"));
    EXPECT_EQ(clamp_max_lights(1000, 16384), 146u);
    EXPECT_TRUE(log.saw(LogLevel::Warning, "max_lights 1000 is more than the 146"));
}

TEST(PipelineTable, RowsNamesAndFlagsFollowTheTable) {
    struct Row {
        PipelineRow row;
        const char* label;
        CompareFunction compare;  // with reverse-Z off
        bool write;
        bool additive;
        // Stands for two things at once: true expects the settings' sample count and polygon mode,
        // false expects one sample and filled polygons.
        bool scene_samples;
    };
    const std::vector<Row> rows{
        {PipelineRow::DepthAll, "depth pipe all", CompareFunction::Less, true, false, false},
        {PipelineRow::DepthNoCompare, "depth pipe no compare", CompareFunction::Always, true, false, false},
        {PipelineRow::DepthNoWrite, "depth pipe no write", CompareFunction::Less, false, false, false},
        {PipelineRow::DepthNoCompareNoWrite, "depth pipe no compare no write", CompareFunction::Always, false, false, false},
        {PipelineRow::Color, "color pipe", CompareFunction::Less, true, false, true},
        {PipelineRow::ColorNoCompare, "color pipe no compare", CompareFunction::Always, true, false, true},
        {PipelineRow::ColorNoWrite, "color pipe no write", CompareFunction::Less, false, false, true},
        {PipelineRow::ColorNoCompareNoWrite, "color pipe no compare no write", CompareFunction::Always, false, false, true},
        {PipelineRow::ColorAdditive, "color pipe additive", CompareFunction::Less, false, true, true},
        {PipelineRow::ColorAdditiveNoCompare, "color pipe additive no compare", CompareFunction::Always, false, true, true},
        {PipelineRow::ColorOverDepth, "color pipe over depth", CompareFunction::Equal, false, false, true},
    };
    // Four samples and line mode differ from the fixed values of the depth rows, so a row that
    // wrongly follows or wrongly ignores the settings is caught.
    PipelineSettings settings{gpu::TextureFormat::Rgba8Unorm, 4, gpu::PolygonMode::Line, false, false};
    for (bool reverse_z : {false, true}) {
        settings.reverse_z = reverse_z;
        for (const Row& r : rows) {
            const gpu::RenderPipelineDesc d = describe_pipeline(r.row, settings, gpu::ShaderHandle{7});
            // Eleven rows run twice through the same checks, so the label is what tells a
            // failure's row.
            SCOPED_TRACE(r.label);
            EXPECT_EQ(d.label, r.label);
            EXPECT_EQ(d.vertex.entry_point, "vs_main");
            // An assertion rather than an expectation, because the next line dereferences the
            // optional.
            ASSERT_TRUE(d.fragment);
            EXPECT_EQ(d.fragment->entry_point, "fs_main");
            ASSERT_TRUE(d.depth_stencil);
            // Reverse-Z swaps only Less for Greater. Always and Equal mean the same in either
            // direction, so `ColorOverDepth` expects Equal in both rounds.
            const CompareFunction expected =
                reverse_z && r.compare == CompareFunction::Less ? CompareFunction::Greater : r.compare;
            EXPECT_EQ(d.depth_stencil->depth_compare, expected);
            EXPECT_EQ(d.depth_stencil->depth_write_enabled, r.write);
            EXPECT_EQ(d.depth_stencil->bias.constant, 0);
            EXPECT_EQ(d.sample_count, r.scene_samples ? 4u : 1u);
            EXPECT_EQ(d.primitive.polygon_mode, r.scene_samples ? gpu::PolygonMode::Line : gpu::PolygonMode::Fill);
            EXPECT_EQ(d.primitive.cull_mode, gpu::CullMode::None);
            EXPECT_EQ(d.primitive.front_face, gpu::FrontFace::Ccw);
            ASSERT_EQ(d.targets.size(), 1u);
            ASSERT_TRUE(d.targets[0].blend);
            // Additive rows keep the whole of what is already in the target (One) and add to it.
            // Their source alpha factor is Zero, so the drawn alpha is left out of the sum.
            EXPECT_EQ(d.targets[0].blend->color.dst_factor,
                      r.additive ? gpu::BlendFactor::One : gpu::BlendFactor::OneMinusSrcAlpha);
            EXPECT_EQ(d.targets[0].blend->alpha.src_factor,
                      r.additive ? gpu::BlendFactor::Zero : gpu::BlendFactor::SrcAlpha);
            EXPECT_EQ(d.buffers.size(), 2u);
        }
    }
}

TEST(PipelineTable, ShadowDepthExportAndSsaoRowsKeepTheirOwnState) {
    // Line mode, four samples and reverse-Z are all set so that the shadow row can be seen to
    // ignore them.
    PipelineSettings settings{gpu::TextureFormat::Rgba8Unorm, 4, gpu::PolygonMode::Line, true, true};
    const gpu::RenderPipelineDesc shadow = describe_pipeline(PipelineRow::Shadow, settings, gpu::ShaderHandle{1});
    EXPECT_FALSE(shadow.fragment);
    EXPECT_TRUE(shadow.targets.empty());
    EXPECT_EQ(shadow.depth_stencil->depth_compare, CompareFunction::Less);  // whatever reverse-Z says
    EXPECT_EQ(shadow.depth_stencil->bias.constant, 2);
    EXPECT_EQ(shadow.depth_stencil->bias.slope_scale, 2.0f);
    EXPECT_EQ(shadow.sample_count, 1u);
    const gpu::RenderPipelineDesc cutout = describe_pipeline(PipelineRow::ShadowCutout, settings, gpu::ShaderHandle{1});
    // With a fragment stage but no colour target, the cutout row can influence depth alone, for
    // instance by discarding fragments.
    EXPECT_TRUE(cutout.fragment);
    EXPECT_TRUE(cutout.targets.empty());

    const gpu::RenderPipelineDesc exporter = describe_pipeline(PipelineRow::DepthExport, settings, gpu::ShaderHandle{1});
    EXPECT_EQ(exporter.label, "depth_export_pipeline");
    EXPECT_TRUE(exporter.buffers.empty());
    EXPECT_FALSE(exporter.depth_stencil);
    // `at` throws on an empty target list, where an index would read past its end.
    EXPECT_EQ(exporter.targets.at(0).format, gpu::TextureFormat::R32Float);

    const std::vector<std::pair<PipelineRow, const char*>> ssao{
        {PipelineRow::Ssao, "fs_main"}, {PipelineRow::SsaoBlur, "fs_blur"}, {PipelineRow::SsaoUpsample, "fs_upsample"}};
    for (auto [row, entry] : ssao) {
        // The same settings object is changed between descriptions, so the constant must be
        // derived at each call: 1.0 with reverse-Z on and 0.0 with it off.
        for (bool reverse_z : {true, false}) {
            settings.reverse_z = reverse_z;
            const gpu::RenderPipelineDesc d = describe_pipeline(row, settings, gpu::ShaderHandle{1});
            EXPECT_EQ(d.fragment->entry_point, entry);
            ASSERT_EQ(d.fragment->constants.size(), 1u);
            EXPECT_EQ(d.fragment->constants[0].name, "REVERSE_Z");
            EXPECT_EQ(d.fragment->constants[0].value, reverse_z ? 1.0 : 0.0);
            EXPECT_EQ(d.targets.at(0).format, gpu::TextureFormat::R8Unorm);
            EXPECT_FALSE(d.targets[0].blend);
            EXPECT_FALSE(d.depth_stencil);
            EXPECT_TRUE(d.buffers.empty());
        }
    }
    // Leaving out the three SSAO rows accounts for the difference between 17 and 14, and they come
    // last in the full list.
    EXPECT_EQ(table_rows(false).size(), 14u);
    EXPECT_EQ(table_rows(true).size(), 17u);
    EXPECT_EQ(table_rows(true).back(), PipelineRow::SsaoUpsample);
}

TEST(VertexLayout, AttributesSitWhereTheRecordsPutThem) {
    const std::vector<gpu::VertexBufferLayout> buffers = scene_vertex_buffers();
    ASSERT_EQ(buffers.size(), 2u);
    // The strides follow from the last attributes: offset 112 plus 16 bytes is 128, and offset 84
    // plus one 4-byte float is 88.
    EXPECT_EQ(buffers[0].stride, 128u);
    EXPECT_EQ(buffers[1].stride, 88u);
    EXPECT_EQ(buffers[1].step_mode, gpu::VertexStepMode::Instance);
    const std::vector<std::uint32_t> vertex_offsets{0, 12, 28, 44, 56, 68, 80, 96, 112};
    const std::vector<std::uint32_t> instance_offsets{0, 16, 32, 48, 64, 80, 84};
    // The sizes are asserted first because the loops below index the attributes by the length of
    // the expected lists.
    ASSERT_EQ(buffers[0].attributes.size(), vertex_offsets.size());
    ASSERT_EQ(buffers[1].attributes.size(), instance_offsets.size());
    for (std::size_t i = 0; i < vertex_offsets.size(); ++i) {
        EXPECT_EQ(buffers[0].attributes[i].offset, vertex_offsets[i]) << i;
        EXPECT_EQ(buffers[0].attributes[i].location, i);
    }
    for (std::size_t i = 0; i < instance_offsets.size(); ++i) {
        EXPECT_EQ(buffers[1].attributes[i].offset, instance_offsets[i]) << i;
        // Both buffers share one location space: the nine vertex attributes take 0 to 8, so the
        // seven instance attributes run from 9 to 15.
        EXPECT_EQ(buffers[1].attributes[i].location, 9 + i);
    }
    EXPECT_EQ(buffers[0].attributes[6].format, gpu::VertexFormat::Uint32x4);
    EXPECT_EQ(buffers[1].attributes[6].format, gpu::VertexFormat::Float32);
}

}  // namespace
}  // namespace tavik
