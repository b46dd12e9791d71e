// Camera rendering: the viewport of a camera in pixels, and a scene's cameras
// drawn for real into a target.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "gpu/gpu_fixture.hpp"
#include "rendering/camera_viewport.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/update_context.hpp"

namespace tavik {
namespace {

using gpu::testing::GpuFixture;

TEST(CameraViewport, EdgesRoundToTheNearestPixelWithHalvesAwayFromZero) {
    struct Case {
        CameraViewport viewport;
        std::uint32_t width, height;
        PixelViewport expected;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, 1920, 1080, {0, 0, 1920, 1080}},
        // The upper half: the camera's y runs up from the bottom edge.
        {{0, 0.5f, 1, 0.5f}, 1920, 1080, {0, 0, 1920, 540}},
        {{0, 0, 1, 0.5f}, 1920, 1080, {0, 540, 1920, 540}},
        {{0.5f, 0, 0.5f, 1}, 1920, 1080, {960, 0, 960, 1080}},
        // 0.5 x 5 = 2.5 rounds up to 3, the right edge 5 stays.
        {{0.5f, 0, 0.5f, 1}, 5, 5, {3, 0, 2, 5}},
        // Top 1 - 0.5 - 0.5 = 0, bottom 0.5 x 3 = 1.5 rounds to 2.
        {{0, 0.5f, 1, 0.5f}, 3, 3, {0, 0, 3, 2}},
        {{0.25f, 0.25f, 0.5f, 0.5f}, 10, 10, {3, 3, 5, 5}},  // 2.5 -> 3, 7.5 -> 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.viewport.x << " " << c.viewport.y << " " << c.viewport.width << " "
                                          << c.viewport.height << " at " << c.width << "x" << c.height);
        EXPECT_EQ(viewport_pixels(c.viewport, c.width, c.height), c.expected);
    }
}

constexpr std::uint32_t size = 32;

int red(std::uint32_t bgra) { return static_cast<int>((bgra >> 16) & 0xFF); }
int green(std::uint32_t bgra) { return static_cast<int>((bgra >> 8) & 0xFF); }

// A scene of one red square of side 2 at the origin facing +z, drawn unlit.
class CameraRenderingTest : public GpuFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        render_state = std::make_unique<RenderState>(*device);
        Rendering rendering;
        rendering.ssao = false;
        rendering.reverse_z = reverse_z;
        renderer = std::make_unique<SceneRenderer>(*device, rendering, scene.settings,
                                                   SceneRendererOptions{.width = size, .height = size});
        square = square_node("square", 0, 1, {1, 0, 0});
        scene.add_node(square);
        target = colour_target(size, size);
    }
    void TearDown() override {
        device->destroy(target);
        renderer.reset();
        render_state.reset();
        GpuFixture::TearDown();
    }

    // An unlit square of side 2 * half at depth z facing +z, not yet in the scene.
    static NodeItem square_node(const std::string& name, float z, float half, glm::vec3 colour, float alpha = 1.0f) {
        NodeItem node = Node::create(name);
        ComponentItem mesh = ComponentItem::make_as<Mesh>(name + " mesh");
        component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(MeshResourceItem::make(
            MeshResource::quad(name, {-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z})));
        ComponentItem material = ComponentItem::make_as<Material>(name + " colour");
        {
            auto m = material.write();
            auto* surface = component::as<Material>(*m);
            surface->data.base_color = {colour.r, colour.g, colour.b};
            surface->data.unlit_shading = true;
            surface->data.alpha = alpha;
        }
        {
            auto n = node.write();
            n->add_component(mesh);
            n->add_component(material);
        }
        node.write()->add_instance(Instance::create_empty("self", node));
        return node;
    }

    // A camera at `eye` looking down -z, over the viewport of a target with no resolution of its own.
    void add_camera(std::string name, glm::vec3 eye, CameraViewport viewport, glm::vec3 dir = {0, 0, -1}) {
        Camera camera(std::move(name));
        camera.data.eye_pos = eye;
        camera.data.dir = dir;
        camera.data.viewport = viewport;
        scene.cameras.push_back(std::move(camera));
    }

    std::vector<CameraStats> frame() {
        Rendering rendering;
        rendering.clear_color = {0, 0.5f, 0};
        rendering.reverse_z = reverse_z;
        rendering.distance_sorting = distance_sorting;
        renderer->update(scene, rendering);
        Scene* scenes[] = {&scene};
        render_state->update(stores, scenes, renderer->draw_lists().materials);
        return renderer->render_camera({target, {}, size, size}, scene, *render_state, 3);
    }

    bool reverse_z = false;
    bool distance_sorting = true;
    ResourceStores stores;
    Scene scene{"cameras"};
    NodeItem square;
    std::unique_ptr<RenderState> render_state;
    std::unique_ptr<SceneRenderer> renderer;
    gpu::TextureHandle target;
};

TEST_F(CameraRenderingTest, AModelAppearsWhereItsCameraProjectsIt) {
    // Seen from x = 1.5 the square's right edge (x = 1) lies left of the centre.
    add_camera("side", {1.5f, 0, 3}, {});
    const std::vector<CameraStats> stats = frame();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].camera_id, scene.cameras[0].id);
    // The depth pass, the depth pass of what occlusion culling found newly visible, the colour pass.
    EXPECT_EQ(stats[0].draw_calls, 3u);
    const image::ReadbackImage picture = device->read_texture(target);
    EXPECT_EQ(red(picture.at(4, 16)), 255);   // left of centre: the square
    EXPECT_EQ(red(picture.at(28, 16)), 0);    // right of centre: the clear colour
    EXPECT_NEAR(green(picture.at(28, 16)), 128, 1);

    // A hidden node is not drawn; the frame shows only the clear colour.
    square.write()->settings.visible = false;
    EXPECT_EQ(frame()[0].draw_calls, 0u);
    EXPECT_EQ(red(device->read_texture(target).at(4, 16)), 0);
}

// A hidden node takes its subtree with it: a visible child of a hidden parent
// is neither drawn nor casts anything, and shows again with its parent.
TEST_F(CameraRenderingTest, AHiddenParentHidesItsVisibleChild) {
    // The red square is the parent; its child, a blue square, lies in front of its right half.
    NodeItem child = square_node("child", 0.5f, 0.5f, {0, 0, 1});
    child.write()->instances.front().write()->world_transform = glm::translate(glm::mat4(1.0f), {0.5f, 0, 0});
    ASSERT_TRUE(Node::add_child(square, child));
    add_camera("front", {0, 0, 3}, {});
    frame();
    const auto blue = [](std::uint32_t bgra) { return static_cast<int>(bgra & 0xFF); };
    ASSERT_EQ(blue(device->read_texture(target).at(19, 16)), 255);
    ASSERT_EQ(red(device->read_texture(target).at(12, 16)), 255);

    square.write()->settings.visible = false;
    EXPECT_EQ(frame()[0].draw_calls, 0u);
    const image::ReadbackImage hidden = device->read_texture(target);
    EXPECT_EQ(blue(hidden.at(19, 16)), 0) << "the child of a hidden node is drawn";
    EXPECT_EQ(red(hidden.at(12, 16)), 0);
    EXPECT_NEAR(green(hidden.at(19, 16)), 128, 1);

    square.write()->settings.visible = true;
    frame();
    EXPECT_EQ(blue(device->read_texture(target).at(19, 16)), 255);
}

// Unchanged frames keep the draw lists and upload nothing; each kind of change
// still reaches the picture in the frame after it.
TEST_F(CameraRenderingTest, EveryKindOfChangeReachesThePictureWhileUnchangedFramesUploadNothing) {
    distance_sorting = false;
    scene.nodes.clear();
    NodeItem holder = Node::create("holder");
    NodeItem mover = square_node("mover", 0, 0.3f, {1, 0, 0});
    ASSERT_TRUE(Node::add_child(holder, mover));
    scene.add_node(holder);
    add_camera("front", {0, 0, 1.2f}, {});  // 12.5 pixels a unit at depth 0
    const auto pixel = [&](int x) { return device->read_texture(target).at(x, 16); };
    constexpr int centre = 16, right = 26;  // x = 0 and x = 0.8 at depth 0
    const auto shows_red = [&](int x) { return red(pixel(x)) == 255; };
    const auto shows_clear = [&](int x) { return red(pixel(x)) == 0 && std::abs(green(pixel(x)) - 128) <= 1; };
    const auto still_frame = [&] {
        frame();
        EXPECT_EQ(renderer->render_data().bytes_uploaded(), 0u);
    };
    const auto instance = [&](std::size_t i) { return mover.read()->instances.at(i); };
    const auto place = [&](std::size_t i, float x) {
        auto written = instance(i).write();
        written->world_transform = glm::translate(glm::mat4(1.0f), {x, 0, 0});
        written->changed = true;
    };
    const auto material = [&] {
        for (const ComponentItem& c : mover.read()->components)
            if (component::as<Material>(*c.read()) != nullptr) return c;
        return ComponentItem{};
    }();

    frame();
    still_frame();
    EXPECT_TRUE(shows_red(centre));
    EXPECT_TRUE(shows_clear(right));

    {
        SCOPED_TRACE("a moved instance");
        place(0, 0.8f);
        frame();
        EXPECT_TRUE(shows_clear(centre));
        EXPECT_TRUE(shows_red(right));
        still_frame();
    }
    {
        SCOPED_TRACE("a material edit");
        {
            auto m = material.write();
            component::as<Material>(*m)->data.base_color = {0, 0, 1};
            component::as<Material>(*m)->changed = true;
        }
        frame();
        EXPECT_EQ(red(pixel(right)), 0);
        EXPECT_EQ(pixel(right) & 0xFF, 255u);
        still_frame();
    }
    {
        SCOPED_TRACE("a mesh swap");
        // The new quad lies 0.8 to the left of the instance's place: back at the centre.
        const std::vector<ComponentItem> components = mover.read()->components;
        for (const ComponentItem& c : components) {
            auto guard = c.write();
            if (auto* mesh = component::as<Mesh>(*guard))
                mesh->mesh_resource = RefOrValue<MeshResourceItem>::value(MeshResourceItem::make(
                    MeshResource::quad("left", {-1.1f, -0.3f, 0}, {-0.5f, -0.3f, 0}, {-0.5f, 0.3f, 0}, {-1.1f, 0.3f, 0})));
        }
        frame();
        EXPECT_EQ(pixel(centre) & 0xFF, 255u);
        EXPECT_TRUE(shows_clear(right));
        still_frame();
    }
    {
        SCOPED_TRACE("a mesh resource edited in place");
        const auto shift = [&](float dx) {
            MeshResourceItem resource;
            for (const ComponentItem& c : mover.read()->components)
                if (const auto* mesh = component::as<Mesh>(*c.read())) resource = mesh->mesh_resource.unwrap();
            auto r = resource.write();
            for (glm::vec3& v : r->vertices) v.x += dx;
            r->changed = true;
        };
        shift(0.8f);
        frame();
        EXPECT_TRUE(shows_clear(centre));
        EXPECT_EQ(pixel(right) & 0xFF, 255u);
        shift(-0.8f);
        frame();
        EXPECT_EQ(pixel(centre) & 0xFF, 255u);
        still_frame();
    }
    {
        SCOPED_TRACE("an instance list change");
        mover.write()->add_instance(Instance::create_empty("second", mover));
        place(1, 1.6f);  // its copy of the quad covers 0.5 to 1.1
        frame();
        EXPECT_EQ(pixel(centre) & 0xFF, 255u);
        EXPECT_EQ(pixel(right) & 0xFF, 255u);
        still_frame();
    }
    {
        SCOPED_TRACE("a parent hidden and shown again");
        holder.write()->settings.visible = false;
        frame();
        EXPECT_TRUE(shows_clear(centre));
        EXPECT_TRUE(shows_clear(right));
        holder.write()->settings.visible = true;
        frame();
        EXPECT_EQ(pixel(centre) & 0xFF, 255u);
        still_frame();
    }
    {
        SCOPED_TRACE("a camera move");
        scene.cameras[0].data.eye_pos = {-0.8f, 0, 1.2f};
        frame();
        EXPECT_TRUE(shows_clear(centre));  // x = -0.8 is empty
        EXPECT_EQ(pixel(right) & 0xFF, 255u);  // x = 0 holds the first copy
    }
}

// The node update places the instances and the renderer follows: a parent's
// Transformation moved between frames moves its child's square on screen,
// and the frames in which the update finds the tree still upload nothing.
TEST_F(CameraRenderingTest, AParentMovedByTheNodeUpdateMovesItsChildOnScreen) {
    scene.nodes.clear();
    NodeItem parent = Node::create("parent");
    const ComponentItem placement = ComponentItem::make_as<Transformation>("place");
    parent.write()->add_component(placement);
    NodeItem child = square_node("child", 0, 0.3f, {1, 0, 0});
    child.write()->add_component(ComponentItem::make_as<Transformation>("own"));
    ASSERT_TRUE(Node::add_child(parent, child));
    scene.add_node(parent);
    add_camera("front", {0, 0, 1.2f}, {});  // 12.5 pixels a unit at depth 0
    UpdateContext running;
    running.run_mode = 3;
    const auto step = [&] {
        Node::update(parent, running);
        return frame();
    };
    step();
    step();
    EXPECT_EQ(renderer->render_data().bytes_uploaded(), 0u);
    EXPECT_EQ(red(device->read_texture(target).at(16, 16)), 255);
    EXPECT_EQ(red(device->read_texture(target).at(26, 16)), 0);

    {
        auto t = placement.write();
        component::as<Transformation>(*t)->translate({0.8f, 0, 0});
    }
    step();
    EXPECT_EQ(red(device->read_texture(target).at(16, 16)), 0);
    EXPECT_EQ(red(device->read_texture(target).at(26, 16)), 255);
    step();
    step();
    EXPECT_EQ(renderer->render_data().bytes_uploaded(), 0u);
    EXPECT_EQ(red(device->read_texture(target).at(26, 16)), 255);
}

// A node without a material of its own draws with the scene's default one,
// which no node carries: an edit of its alpha mode still moves the item.
TEST_F(CameraRenderingTest, AnEditOfTheDefaultMaterialReachesTheDrawListsOfTheNodesUsingIt) {
    scene.nodes.clear();
    NodeItem plain = Node::create("plain");
    ComponentItem mesh = ComponentItem::make_as<Mesh>("plain mesh");
    component::as<Mesh>(*mesh.write())->mesh_resource = RefOrValue<MeshResourceItem>::value(
        MeshResourceItem::make(MeshResource::quad("plain", {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0})));
    plain.write()->add_component(mesh);
    plain.write()->add_instance(Instance::create_empty("self", plain));
    scene.add_node(plain);
    add_camera("front", {0, 0, 3}, {});
    frame();
    frame();
    ASSERT_EQ(renderer->draw_lists().ordinary.size(), 1u);
    EXPECT_TRUE(renderer->draw_lists().additive.empty());

    component::as<Material>(*scene.default_material().write())->data.blend_mode = BlendMode::Additive;
    frame();
    EXPECT_TRUE(renderer->draw_lists().ordinary.empty());
    EXPECT_EQ(renderer->draw_lists().additive.size(), 1u);
}

TEST_F(CameraRenderingTest, SwitchingReverseZBetweenFramesRewritesTheCameraAndDrawsTheSameModel) {
    // A larger blue square behind the red one shows around it only while depth runs the right way.
    scene.add_node(square_node("backdrop", -1, 3, {0, 0, 1}));
    add_camera("side", {1.5f, 0, 3}, {});
    frame();
    const image::ReadbackImage before = device->read_texture(target);
    ASSERT_EQ(red(before.at(4, 16)), 255);
    for (const bool reversed : {true, false}) {
        SCOPED_TRACE(reversed ? "to reverse-Z" : "back");
        reverse_z = reversed;
        renderer->set_reverse_z(reversed);
        frame();
        const image::ReadbackImage after = device->read_texture(target);
        EXPECT_EQ(red(after.at(4, 16)), 255);
        EXPECT_EQ(after.pixels, before.pixels);
    }
}

TEST_F(CameraRenderingTest, SplitScreenCamerasDrawIntoTheirOwnHalvesAndOnlyTheFirstClears) {
    add_camera("upper", {0, 0, 3}, {0, 0.5f, 1, 0.5f});
    // The lower camera looks away from the square.
    add_camera("lower", {0, 0, 3}, {0, 0, 1, 0.5f}, {0, 0, 1});
    const std::vector<CameraStats> stats = frame();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[1].draw_calls, 3u);
    const image::ReadbackImage picture = device->read_texture(target);
    EXPECT_EQ(red(picture.at(16, 8)), 255);  // the upper half keeps what the first camera drew
    EXPECT_EQ(red(picture.at(16, 24)), 0);   // the lower half sees nothing but the clear colour
    EXPECT_NEAR(green(picture.at(16, 24)), 128, 1);

    // A camera not in use for the run mode is not drawn, and its GPU data goes.
    scene.cameras[1].enabled = false;
    EXPECT_EQ(frame().size(), 1u);
    scene.cameras.pop_back();
    frame();
    EXPECT_EQ(renderer->camera_count(), 1u);
}

// One grey byte of a PNG file at the pixel, or -1 when the file does not decode.
int gray_at(const std::filesystem::path& path, int x, int y) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = stbi_load(path.string().c_str(), &w, &h, &channels, 1);
    if (decoded == nullptr) return -1;
    const int value = decoded[y * w + x];
    stbi_image_free(decoded);
    return value;
}

TEST_F(CameraRenderingTest, ADumpRequestWritesItsPicturesOnceWithDepthAsGray) {
    add_camera("front", {0, 0, 3}, {0, 0.5f, 1, 0.5f});
    frame();
    const std::filesystem::path folder = testing_support::scratch_folder() / "data";
    renderer->request_dumps({.material_textures = true, .depth_pass = true, .depth_buffer = true});
    renderer->serve_dumps(*render_state, folder);
    for (const char* file : {"base_texture.png", "normal_texture.png", "depth_pass.png", "depth_pass_gray.png",
                             "depth_buffer.png", "depth_buffer_gray.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / file)) << file;
    // The far plane's 1.0 is white; the square, nearer, is darker.
    EXPECT_EQ(gray_at(folder / "depth_pass_gray.png", 1, 1), 255);
    const int square = gray_at(folder / "depth_buffer_gray.png", 16, 8);
    EXPECT_GE(square, 0);
    EXPECT_LT(square, 255);

    std::filesystem::remove_all(folder);
    renderer->serve_dumps(*render_state, folder);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "a request is served once";
}

int blue(std::uint32_t bgra) { return static_cast<int>(bgra & 0xFF); }

// An equirectangular picture with its levels: the upper half `sky`, the lower half `ground`.
TextureItem environment_picture(std::array<std::uint8_t, 3> sky, std::array<std::uint8_t, 3> ground) {
    Texture t = Texture::create("environment");
    const std::uint32_t w = 16, h = 16;
    t.picture = {image::PixelKind::Rgba8, w, h, {}};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const auto& c = y < h / 2 ? sky : ground;
            t.picture.bytes.insert(t.picture.bytes.end(), {c[0], c[1], c[2], 255});
        }
    t.width = w;
    t.height = h;
    t.mipmaps = t.mip_chain();
    t.changed = true;
    return TextureItem::make(std::move(t));
}

TEST_F(CameraRenderingTest, TheEnvironmentPictureIsTheBackgroundInsteadOfTheClearColour) {
    add_camera("side", {1.5f, 0, 3}, {});
    TextureItem picture = environment_picture({0, 0, 255}, {255, 255, 0});
    stores.textures.emplace("environment", picture);
    scene.set_environment_texture(picture);
    const std::vector<CameraStats> stats = frame();
    // The background, then the square in both depth passes and the colour pass.
    EXPECT_EQ(stats[0].draw_calls, 4u);
    EXPECT_TRUE(renderer->environment().active());
    const image::ReadbackImage drawn = device->read_texture(target);
    EXPECT_EQ(red(drawn.at(4, 16)), 255);  // the square still covers the background
    // Above the horizon the sky, below it the ground; nowhere the clear colour's green alone.
    EXPECT_GT(blue(drawn.at(28, 1)), 250);
    EXPECT_LT(red(drawn.at(28, 1)), 5);
    EXPECT_GT(red(drawn.at(28, 30)), 250);
    EXPECT_LT(blue(drawn.at(28, 30)), 5);

    // A disabled slot draws no background: the clear colour is back.
    scene.environment_texture->enabled = false;
    EXPECT_EQ(frame()[0].draw_calls, 3u);
    EXPECT_FALSE(renderer->environment().active());
    EXPECT_NEAR(green(device->read_texture(target).at(28, 1)), 128, 1);
    EXPECT_EQ(blue(device->read_texture(target).at(28, 1)), 0);
}

TEST_F(CameraRenderingTest, TheEnvironmentLightsASurfaceThatNoLightReaches) {
    add_camera("front", {0, 0, 3}, {});
    {
        auto n = square.read();
        for (const ComponentItem& c : n->components)
            if (auto* m = component::as<Material>(*c.write())) {
                m->data.unlit_shading = false;
                m->data.base_color = {0.8f, 0.8f, 0.8f};
                m->data.roughness = 1.0f;
                m->changed = true;
            }
    }
    frame();
    EXPECT_EQ(red(device->read_texture(target).at(16, 16)), 0);  // no lights, no environment: black

    TextureItem picture = environment_picture({200, 200, 200}, {200, 200, 200});
    stores.textures.emplace("environment", picture);
    scene.set_environment_texture(picture);
    frame();
    const std::uint32_t lit = device->read_texture(target).at(16, 16);
    EXPECT_GT(red(lit), 100);
    EXPECT_NEAR(red(lit), green(lit), 2);
    EXPECT_NEAR(red(lit), blue(lit), 2);
    // A scene that asks for no image-based diffuse light keeps only the reflection, which is darker.
    scene.settings.ibl_diffuse_intensity = 0.0f;
    frame();
    EXPECT_LT(red(device->read_texture(target).at(16, 16)), red(lit) - 30);
}

TEST_F(CameraRenderingTest, WithSortingASeeThroughSquareShowsTheSquareBehindItThoughItComesFirst) {
    add_camera("front", {0, 0, 3}, {});
    // A half see-through blue square in front of the red one, first in the scene.
    NodeItem pane = square_node("pane", 1, 1, {0, 0, 1}, 0.5f);
    scene.nodes.insert(scene.nodes.begin(), pane);

    frame();
    const std::uint32_t sorted = device->read_texture(target).at(16, 16);
    EXPECT_GT(red(sorted), 100);  // the red square shows through
    EXPECT_GT(blue(sorted), 100);

    // In list order the pane comes first and writes depth: the red square behind is lost.
    distance_sorting = false;
    frame();
    const std::uint32_t unsorted = device->read_texture(target).at(16, 16);
    EXPECT_EQ(red(unsorted), 0);
    EXPECT_GT(blue(unsorted), 100);
}

TEST_F(CameraRenderingTest, ABlendedSquareWithoutDepthWritesShowsBeforeTheSquareBehindIt) {
    add_camera("front", {0, 0, 3}, {});
    // A blended blue square in front of the red one, writing no depth and half
    // see-through by its instance's colour, as sprite effects are made.
    NodeItem pane = square_node("pane", 1, 1, {0, 0, 1});
    {
        auto n = pane.write();
        n->settings.depth_write = false;
        component::as<Material>(*component::find_first<Material>(n->components).write())->data.blend_mode =
            BlendMode::Blend;
    }
    const auto set_pane_alpha = [&](float alpha) {
        const InstanceItem self = pane.read()->instances.front();
        auto instance = self.write();
        instance->color.a = alpha;
        instance::recompute(*instance, instance::node_placement(pane));
    };
    set_pane_alpha(0.5f);
    scene.add_node(pane);

    frame();
    const std::uint32_t mixed = device->read_texture(target).at(16, 16);
    EXPECT_GT(red(mixed), 100) << "the red square shows through";
    EXPECT_GT(blue(mixed), 100) << "the blue pane is not painted over";

    // Whole by its instance too, it still shows before the square behind it.
    set_pane_alpha(1.0f);
    frame();
    const std::uint32_t whole = device->read_texture(target).at(16, 16);
    EXPECT_LT(red(whole), 10);
    EXPECT_GT(blue(whole), 200);
}

// A picture four texels wide whose left half is cut away (alpha 0) and whose right half is white.
TextureItem half_cut_picture() {
    Texture t = Texture::create("half cut");
    t.picture = {image::PixelKind::Rgba8, 4, 1, {}};
    for (std::uint8_t alpha : {0, 0, 255, 255}) t.picture.bytes.insert(t.picture.bytes.end(), {255, 255, 255, alpha});
    t.width = 4;
    t.height = 1;
    t.mipmaps = t.mip_chain();
    t.changed = true;
    return TextureItem::make(std::move(t));
}

// Without multisampling the colour pass shades only what the depth pass kept:
// whichever order the surfaces come in, the nearest one shows, a masked
// surface's cut-away part shows what lies behind it, and a see-through pane
// over them still blends.
TEST_F(CameraRenderingTest, OverTheDepthPassEachPixelShowsItsNearestSurfaceInEitherOrder) {
    ASSERT_TRUE(renderer->shares_depth());
    add_camera("front", {0, 0, 3}, {});
    // A blue square in front of the red one, its left half cut away by its texture.
    NodeItem masked = square_node("masked", 0.5f, 1, {0, 0, 1});
    const TextureItem picture = half_cut_picture();
    stores.textures.emplace("half cut", picture);
    {
        auto n = masked.write();
        auto m = component::find_first<Material>(n->components).write();
        auto* material = component::as<Material>(*m);
        material->data.blend_mode = BlendMode::Mask;
        material->data.alpha_cutoff = 0.5f;
        material->set_texture(picture, TextureType::Base);
    }
    scene.add_node(masked);
    // A half see-through white pane nearer still, over the top half only.
    NodeItem pane = square_node("pane", 1, 1, {1, 1, 1}, 0.5f);
    pane.write()->instances.front().write()->world_transform = glm::translate(glm::mat4(1.0f), {0, 1, 0});
    scene.add_node(pane);

    for (bool sorting : {true, false}) {
        SCOPED_TRACE(sorting ? "sorted" : "in list order");
        distance_sorting = sorting;
        // Unsorted, the pane comes first in the list: its depth must not hide what lies behind it.
        if (!sorting) std::rotate(scene.nodes.begin(), scene.nodes.end() - 1, scene.nodes.end());
        frame();
        const image::ReadbackImage drawn = device->read_texture(target);
        EXPECT_EQ(red(drawn.at(13, 18)), 255) << "the cut-away half shows the red square";
        EXPECT_EQ(blue(drawn.at(13, 18)), 0);
        EXPECT_EQ(blue(drawn.at(19, 18)), 255) << "the kept half is nearer than the red square";
        EXPECT_EQ(red(drawn.at(19, 18)), 0);
        if (sorting) {
            // Under the pane both still show, lightened.
            EXPECT_GT(red(drawn.at(13, 13)), 200);
            EXPECT_GT(blue(drawn.at(13, 13)), 100);
            EXPECT_GT(blue(drawn.at(19, 13)), 200);
            EXPECT_GT(red(drawn.at(19, 13)), 100);
        }
    }
}

class ReverseZCameraRenderingTest : public CameraRenderingTest {
protected:
    void SetUp() override {
        reverse_z = true;
        CameraRenderingTest::SetUp();
    }
};

TEST_F(ReverseZCameraRenderingTest, ReverseZDrawsTheSameModel) {
    add_camera("side", {1.5f, 0, 3}, {});
    frame();
    const image::ReadbackImage picture = device->read_texture(target);
    EXPECT_EQ(red(picture.at(4, 16)), 255);
    EXPECT_EQ(red(picture.at(28, 16)), 0);
}

TEST_F(ReverseZCameraRenderingTest, ReverseZShowsTheSameEnvironmentBackground) {
    add_camera("side", {1.5f, 0, 3}, {});
    TextureItem picture = environment_picture({0, 0, 255}, {255, 255, 0});
    stores.textures.emplace("environment", picture);
    scene.set_environment_texture(picture);
    frame();
    const image::ReadbackImage drawn = device->read_texture(target);
    EXPECT_GT(blue(drawn.at(28, 1)), 250);
    EXPECT_GT(red(drawn.at(28, 30)), 250);
}

}  // namespace
}  // namespace tavik
