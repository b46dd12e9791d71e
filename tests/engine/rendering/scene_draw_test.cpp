// The scene shaders drawn for real: quads through the colour pipelines with a
// camera, lights and materials, read back as pixels.

#include <gtest/gtest.h>

#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/helper/log_watch.hpp"
#include "gpu/gpu_fixture.hpp"
#include "rendering/bind_groups.hpp"
#include "rendering/draw_items.hpp"
#include "rendering/frame_uniforms.hpp"
#include "rendering/light_uniform.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_pipelines.hpp"
#include "rendering/shader_limits.hpp"
#include "rendering/vertex_layout.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

constexpr std::uint32_t size = 32;
// Sizes the light buffer, limits the packing and is handed to the pipelines, so all three must use
// this one value.
constexpr std::uint32_t max_lights = 4;

// The returned span only looks into the vector, which must outlive its use.
template <typename T>
std::span<const std::byte> bytes_of(const std::vector<T>& v) {
    return std::as_bytes(std::span(v));
}

// A square facing +z at depth z, `half` wide either side of the origin.
std::vector<VertexRecord> quad(float z, float half) {
    // Two triangles, both counter-clockwise when seen from +z, which is where the camera stands.
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::vector<VertexRecord> out;
    for (const auto& c : corners) {
        VertexRecord v;
        v.position[0] = c[0] * half;
        v.position[1] = c[1] * half;
        v.position[2] = z;
        v.normal[0] = 0;
        v.normal[1] = 0;
        v.normal[2] = 1;
        // Maps -1..1 to 0..1. The v coordinate is turned over so that the top edge, y = 1, gets v
        // = 0, the first row of the picture.
        v.uv0[0] = (c[0] + 1) / 2;
        v.uv0[1] = (1 - c[1]) / 2;
        out.push_back(v);
    }
    return out;
}

// Builds by hand the buffers and bind groups that the scene shaders read, so that a test only sets
// lights and material values and calls `draw`. The frame, skeleton and instance resources last the
// whole test; targets and vertex buffers are made anew for each picture.
class SceneDrawTest : public GpuFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        render_state = std::make_unique<RenderState>(*device);
        const auto usage = gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst;
        // Left without contents here, because `draw` writes the camera before each picture.
        frame.camera = device->create_buffer({"camera", sizeof(CameraUniform), usage});
        frame.scene = device->create_buffer({"scene", sizeof(SceneUniform), usage}, SceneUniform{}.bytes());
        frame.lights = device->create_buffer({"lights", max_lights * sizeof(LightUniform), usage});
        frame.lights_amount = device->create_buffer({"lights amount", sizeof(LightsAmountUniform), usage});
        // The group refers to the buffers, so it is made after all four exist. Later writes to
        // them need no new group.
        frame_group = create_light_cam_scene_bind_group(*device, "test", frame);
        skeleton.joints = device->create_buffer({"skeleton", 16400, usage});
        skeleton.morph_weights = device->create_buffer({"Empty Morph Target Buffer", 4112, usage});
        gpu::TextureDesc morph;
        morph.label = "Empty Morph Texture Array";
        morph.dimension = gpu::TextureDimension::D2Array;
        morph.format = gpu::TextureFormat::Rgba32Float;
        morph.usage = gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst;
        skeleton.morph_targets = device->create_texture(morph);
        // Four 32-bit floats are exactly one Rgba32Float texel.
        const std::array<float, 4> zero{};
        device->write_texture(skeleton.morph_targets, std::as_bytes(std::span(zero)));
        skeleton_group = create_skeleton_morph_bind_group(*device, "empty", skeleton);
        // Holds a single record, uploaded once: changing `instance_record` afterwards would not
        // reach the GPU.
        instance = device->create_buffer({"instance buffer", sizeof(InstanceRecord), gpu::BufferUsage::Vertex},
                                         std::as_bytes(std::span(&instance_record, 1)));
        material = ComponentItem::make_as<Material>("surface");
        scene.insert_material(material);
    }
    void TearDown() override {
        // Goes before the device, which owns the resources behind it.
        render_state.reset();
        GpuFixture::TearDown();
    }

    Material& surface() { return *component::as<Material>(*material.write()); }

    // Replaces the lights of the previous picture. The count follows what was packed rather than
    // what was passed in.
    void set_lights(const std::vector<LightEntry>& entries) {
        const std::vector<LightUniform> packed = pack_lights(entries, max_lights);
        // An empty list skips the write and leaves old entries in the buffer; the count of 0
        // written below is what keeps them out of the picture.
        if (!packed.empty()) device->write_buffer(frame.lights, 0, bytes_of(packed));
        LightsAmountUniform amount;
        amount.count = static_cast<std::uint32_t>(packed.size());
        device->write_buffer(frame.lights_amount, 0, amount.bytes());
    }

    // Draws each quad in order with the row, from a camera at z = 2 looking down -z.
    image::ReadbackImage draw(ScenePipelines& pipelines, PipelineRow row, const std::vector<std::vector<VertexRecord>>& quads,
                              const std::vector<std::array<float, 3>>& base_colours) {
        // Taken from the pipelines so that the projection, the depth clear value and the depth
        // comparison agree.
        const bool reverse_z = pipelines.settings().reverse_z;
        const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 2), glm::vec3(0), glm::vec3(0, 1, 0));
        // At distance 2 this field of view shows 2 * tan(30°) = 1.155 units either side of the
        // centre, so a quad of half width 0.5 at z = 0 reaches about 7 pixels from the middle of
        // the 32-pixel picture.
        const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
        device->write_buffer(frame.camera, 0, make_camera_uniform(view, projection, {0, 0, 2}, reverse_z).bytes());

        gpu::TextureDesc colour_desc;
        colour_desc.label = "colour";
        colour_desc.width = colour_desc.height = size;
        // `CopySrc` is needed for reading the picture back.
        colour_desc.usage = gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::CopySrc;
        const gpu::TextureHandle colour = device->create_texture(colour_desc);
        const gpu::Texture depth = gpu::create_depth_texture(*device, 1, size, size);
        std::vector<gpu::BufferHandle> buffers;
        for (const auto& q : quads)
            buffers.push_back(device->create_buffer({"vertex buffer", q.size() * sizeof(VertexRecord), gpu::BufferUsage::Vertex}, bytes_of(q)));

        gpu::ColorAttachment c;
        c.view = colour;
        c.clear_value = {0, 0, 0, 1};
        gpu::DepthAttachment d;
        d.view = depth.view();
        // The clear value is the farthest depth. Under reverse-Z that is 0, since nothing could be
        // greater than a buffer cleared to 1.
        d.clear_value = reverse_z ? 0.0f : 1.0f;
        {
            // The pass lives in its own block so that it has ended before the colour target is
            // read.
            gpu::RenderPass pass = device->begin_render_pass({.label = "colour pass", .color_attachments = {c}, .depth_attachment = d});
            pass.set_pipeline(pipelines.pipeline(row));
            // Group 0 is the material, set per quad below; groups 1 and 2 stay the same for the
            // whole pass.
            pass.set_bind_group(1, frame_group);
            pass.set_bind_group(2, skeleton_group);
            pass.set_vertex_buffer(1, instance);
            for (std::size_t i = 0; i < quads.size(); ++i) {
                surface().data.base_color = {base_colours[i][0], base_colours[i][1], base_colours[i][2]};
                // Without the flag the new base colour would not be uploaded, and the quad would
                // show the colour of the one before.
                surface().changed = true;
                Scene* list[] = {&scene};
                render_state->update(stores, list);
                // Looked up again after each update, because an update may have made the item anew
                // with another bind group.
                pass.set_bind_group(0, render_state->material_item(material.read()->id())->bind_group);
                pass.set_vertex_buffer(0, buffers[i]);
                pass.draw(static_cast<std::uint32_t>(quads[i].size()));
            }
        }
        image::ReadbackImage picture = device->read_texture(colour);
        device->destroy(colour);
        // `depth` is const, so the release is called on a copy that names the same GPU texture.
        gpu::Texture(depth).release(*device);
        for (auto b : buffers) device->destroy(b);
        return picture;
    }

    std::unique_ptr<RenderState> render_state;
    LightCameraSceneResources frame;
    SkeletonMorphResources skeleton;
    gpu::BindGroupHandle frame_group, skeleton_group;
    InstanceRecord instance_record;
    gpu::BufferHandle instance;
    ResourceStores stores;
    Scene scene{"draw"};
    ComponentItem material;
};

// Texels are packed with blue in the lowest byte, so the shifts are 0 for blue, 8 for green and 16
// for red.
int channel(std::uint32_t bgra, int shift) { return static_cast<int>((bgra >> shift) & 0xFF); }
int red(std::uint32_t p) { return channel(p, 16); }
int green(std::uint32_t p) { return channel(p, 8); }
int blue(std::uint32_t p) { return channel(p, 0); }

// Nodes whose material has no render item are not drawn, and each is reported
// once however many passes and frames draw it; once it has drawn with its item
// a later loss is reported again.
TEST_F(SceneDrawTest, ANodeWithoutItsMaterialsRenderItemIsReportedOnce) {
    ScenePipelines pipelines(*device, PipelineSettings{}, max_lights);
    Scene* list[] = {&scene};
    // Gives the fixture's own material its render item, which the first node borrows further down.
    render_state->update(stores, list);
    const std::vector<VertexRecord> square = quad(0, 0.5f);
    const std::vector<std::uint32_t> indices{0, 1, 2, 3, 4, 5};
    const gpu::BufferHandle vertices =
        device->create_buffer({"vertex buffer", square.size() * sizeof(VertexRecord), gpu::BufferUsage::Vertex},
                              bytes_of(square));
    const gpu::BufferHandle index_buffer =
        device->create_buffer({"index buffer", indices.size() * sizeof(std::uint32_t), gpu::BufferUsage::Index},
                              bytes_of(indices));
    std::vector<DrawItem> items(2);
    // The two items share all their buffers and differ only in node id, which is what the reports
    // are told apart by.
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].node_id = 7001 + static_cast<std::uint32_t>(i);
        items[i].material_id = 4'000'000'000u;  // no material has it
        items[i].vertex_buffer = vertices;
        items[i].index_buffer = index_buffer;
        items[i].index_count = 6;
        items[i].instance_buffer = instance;
        items[i].instance_count = 1;
        items[i].skeleton_morph_group = skeleton_group;
    }
    gpu::TextureDesc colour_desc;
    colour_desc.label = "colour";
    colour_desc.width = colour_desc.height = size;
    // No `CopySrc` here: this test counts draws and log records and never reads the picture.
    colour_desc.usage = gpu::TextureUsage::RenderAttachment;
    const gpu::TextureHandle colour = device->create_texture(colour_desc);
    const gpu::Texture depth = gpu::create_depth_texture(*device, 1, size, size);
    // Runs the items through `draw_items` twice within one render pass, standing for a frame with
    // two passes, and returns the number of draws made.
    const auto draw_frame = [&] {
        gpu::ColorAttachment c;
        c.view = colour;
        gpu::DepthAttachment d;
        d.view = depth.view();
        gpu::RenderPass pass =
            device->begin_render_pass({.label = "colour pass", .color_attachments = {c}, .depth_attachment = d});
        std::uint32_t draws = 0;
        for (int pass_of_frame = 0; pass_of_frame < 2; ++pass_of_frame)
            draws += draw_items(pass, PassMode::Color, frame_group, items, pipelines, *render_state);
        pass.end();
        return draws;
    };
    // Keeps only the errors about missing render data, in the order logged, so other log output
    // cannot upset the comparison.
    const auto reports = [](const testing_support::LogWatch& watch) {
        std::vector<std::string> found;
        for (const LogRecord& record : watch.since())
            if (record.level == LogLevel::Error && record.message.find("no material render data") != std::string::npos)
                found.push_back(record.message);
        return found;
    };

    const testing_support::LogWatch watch;
    // Three frames, two passes and two nodes make twelve skipped draws, yet just two messages may
    // appear.
    for (int frame_number = 0; frame_number < 3; ++frame_number) EXPECT_EQ(draw_frame(), 0u);
    EXPECT_EQ(reports(watch), (std::vector<std::string>{"draw: node 7001 has no material render data, not drawn",
                                                        "draw: node 7002 has no material render data, not drawn"}));

    // Node 7001 now has a material with an item and draws in both passes. Node 7002 still has none
    // and adds nothing, so the total is 2.
    items[0].material_id = material.read()->id();
    EXPECT_EQ(draw_frame(), 2u) << "the first node draws twice a frame";
    items[0].material_id = 4'000'000'000u;
    // A fresh watch leaves out the earlier messages. Node 7001 has drawn since its report, so
    // losing its item counts as new; node 7002 never drew and stays quiet.
    const testing_support::LogWatch again;
    draw_frame();
    draw_frame();
    EXPECT_EQ(reports(again), std::vector<std::string>{"draw: node 7001 has no material render data, not drawn"});

    device->destroy(colour);
    gpu::Texture(depth).release(*device);
    device->destroy(vertices);
    device->destroy(index_buffer);
}

// Starts from a black picture without lights, so any brightness afterwards must come from the one
// light being tested.
TEST_F(SceneDrawTest, ALitPlaneIsBrighterThanAnUnlitOneAndLightKindsReachIt) {
    ScenePipelines pipelines(*device, PipelineSettings{}, max_lights);
    surface().data.roughness = 1.0f;
    set_lights({});
    const std::vector<std::vector<VertexRecord>> quads{quad(0, 0.5f)};
    const std::vector<std::array<float, 3>> grey{{0.8f, 0.8f, 0.8f}};
    const image::ReadbackImage dark = draw(pipelines, PipelineRow::Color, quads, grey);
    EXPECT_EQ(red(dark.at(16, 16)), 0);

    // Each light is placed or aimed so that it meets the quad's +z side. The sky light's second
    // colour is black, so its brightness comes from the first.
    const std::vector<LightEntry> kinds{
        {Light::new_directional("front", {}, {0, 0, -1}, {1, 1, 1}, 3.0f), 0},
        {Light::new_point("near", {0, 0, 1}, {1, 1, 1}, 3.0f, 10.0f), 0},
        {Light::new_spot("spot", {0, 0, 1}, {0, 0, -1}, {1, 1, 1}, 0.8f, 3.0f, 10.0f), 0},
        {Light::new_hemispheric("sky", {0, 0, 1}, {1, 1, 1}, {0, 0, 0}, 1.0f), 0},
    };
    // One light at a time, so a kind that gives nothing cannot hide behind another.
    for (const LightEntry& light : kinds) {
        set_lights({light});
        const image::ReadbackImage lit = draw(pipelines, PipelineRow::Color, quads, grey);
        SCOPED_TRACE(light.light.name);
        EXPECT_GT(red(lit.at(16, 16)), 60);
        EXPECT_EQ(red(lit.at(1, 1)), 0);  // outside the quad: the clear colour
    }

    // A light that is switched off adds nothing; an unlit material shows its colour as it is.
    LightEntry off = kinds[0];
    off.light.enabled = false;
    set_lights({off});
    EXPECT_EQ(red(draw(pipelines, PipelineRow::Color, quads, grey).at(16, 16)), 0);
    // The switched-off light is still the only one set, so the colours below owe nothing to
    // lighting.
    surface().data.unlit_shading = true;
    const image::ReadbackImage unlit = draw(pipelines, PipelineRow::Color, quads, {{0.5f, 0.25f, 1.0f}});
    // sRGB encoding of the linear values 0.5, 0.25 and 1.0.
    EXPECT_NEAR(red(unlit.at(16, 16)), 188, 2);
    // The encoding of 0.25 is 1.055 * 0.25^(1/2.4) - 0.055 = 0.537, and times 255 that is about
    // 137.
    EXPECT_NEAR(green(unlit.at(16, 16)), 137, 2);
    EXPECT_EQ(blue(unlit.at(16, 16)), 255);
}

// The colours make a round trip: sRGB bytes are decoded when sampled and encoded again when
// written, so they should come back as stored, within rounding.
TEST_F(SceneDrawTest, ATexturedQuadShowsItsTextureColoursInSrgb) {
    ScenePipelines pipelines(*device, PipelineSettings{}, max_lights);
    Texture picture = Texture::create("checker");
    picture.picture = {image::PixelKind::Rgba8, 2, 1, {200, 100, 50, 255, 10, 20, 30, 255}};
    picture.width = 2;
    picture.height = 1;
    picture.changed = true;
    TextureItem texture = TextureItem::make(std::move(picture));
    stores.textures.emplace("checker", texture);
    // Comes before the sampler lines, which dereference the `texture_base` it sets.
    surface().set_texture(texture, TextureType::Base);
    // Nearest filtering keeps the two texels from blending, so a pixel shows one of them pure.
    surface().data.texture_base->sampler.mag_filter = TextureFilterMode::Nearest;
    surface().data.texture_base->sampler.min_filter = TextureFilterMode::Nearest;
    surface().data.unlit_shading = true;
    set_lights({});
    // White as base colour and no lighting leave the texture's colours unaltered.
    const image::ReadbackImage shown = draw(pipelines, PipelineRow::Color, {quad(0, 0.5f)}, {{1, 1, 1}});
    // The quad covers roughly columns 9 to 22 with the seam at 16, so column 12 lies in the first
    // texel and column 20 in the second.
    const std::uint32_t left = shown.at(12, 16);
    const std::uint32_t right = shown.at(20, 16);
    EXPECT_NEAR(red(left), 200, 2);
    EXPECT_NEAR(green(left), 100, 2);
    EXPECT_NEAR(blue(left), 50, 2);
    EXPECT_NEAR(red(right), 10, 2);
    EXPECT_NEAR(blue(right), 30, 2);
}

TEST_F(SceneDrawTest, DepthIsTestedAndWrittenAndReverseZDrawsTheSameImage) {
    set_lights({});
    surface().data.unlit_shading = true;
    // The near quad first, then a larger one behind it.
    const std::vector<std::vector<VertexRecord>> quads{quad(0.5f, 0.25f), quad(-0.5f, 0.75f)};
    const std::vector<std::array<float, 3>> colours{{1, 0, 0}, {0, 1, 0}};

    ScenePipelines forward(*device, PipelineSettings{}, max_lights);
    const image::ReadbackImage tested = draw(forward, PipelineRow::Color, quads, colours);
    EXPECT_EQ(red(tested.at(16, 16)), 255);  // the far quad fails the depth test behind the near one
    EXPECT_EQ(green(tested.at(9, 16)), 255);  // and shows around it
    // This row still compares, but the depth buffer keeps its clear value, so the far quad passes
    // and covers the near one.
    const image::ReadbackImage unwritten = draw(forward, PipelineRow::ColorNoWrite, quads, colours);
    EXPECT_EQ(green(unwritten.at(16, 16)), 255);  // nothing was written for the far quad to fail against
    // The order is turned round: without a comparison the last quad drawn wins, and here that is
    // the near one.
    const image::ReadbackImage no_compare = draw(forward, PipelineRow::ColorNoCompare, {quads[1], quads[0]}, {colours[1], colours[0]});
    EXPECT_EQ(red(no_compare.at(16, 16)), 255);

    PipelineSettings reversed;
    // Set before the pipelines are built, since both their comparison and the camera and clear
    // value in `draw` are taken from these settings.
    reversed.reverse_z = true;
    ScenePipelines backward(*device, reversed, max_lights);
    const image::ReadbackImage flipped = draw(backward, PipelineRow::Color, quads, colours);
    // Counts pixels whose red or green differs by more than 2. Blue is left out because neither
    // quad nor the background has any. Two pixels of the 1024 may differ, which leaves room for
    // rounding at the edges.
    int differing = 0;
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x)
            if (std::abs(red(flipped.at(x, y)) - red(tested.at(x, y))) > 2 ||
                std::abs(green(flipped.at(x, y)) - green(tested.at(x, y))) > 2)
                ++differing;
    EXPECT_LE(differing, 2) << "pixels that differ between reverse-Z on and off";
    EXPECT_EQ(red(flipped.at(16, 16)), 255);
}

}  // namespace
}  // namespace tavik
