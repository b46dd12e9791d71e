// Particles and lightning through the real renderer: what their nodes put on
// the screen, read back from the colour target.

#include <gtest/gtest.h>

#include <array>

#include "engine/rendering/lit_scene_fixture.hpp"
#include "objects/particles/particles.hpp"
#include "race/lightning.hpp"
#include "rendering/camera_viewport.hpp"

namespace tavik_quil {
namespace {

// Draws a small scene once without effects and again after each change, then compares the
// read-back pictures. SetUp fixes one camera on the z axis; at() projects a world point through it
// to find the pixel to compare, and blue_pixels() counts how much of a band of rows changed
// against the bare picture. Particles and the arc show in a picture once their own update has
// written them to the scene.
class ObjectsDrawTest : public tavik::testing::LitSceneFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        start_renderer(96, settings());
        tavik::Camera camera("front");
        camera.data.eye_pos = {0, 0, 2};
        camera.data.dir = {0, 0, -1};
        // The eye is 2 from the plane z = 0, so the view there reaches 2 * tan(0.6), about 1.37,
        // up and down; the points used at y = 0.5 and y = -0.85 lie inside.
        camera.data.fovy = 1.2f;
        tavik::camera::set_viewport_and_resolution(camera.data, {0, 0, 1, 1}, size, size);
        scene.cameras.push_back(std::move(camera));
    }
    static tavik::Rendering settings() {
        tavik::Rendering rendering;
        rendering.occlusion_culling = false;
        return rendering;
    }
    static int channel(std::uint32_t bgra, int shift) { return static_cast<int>((bgra >> shift) & 0xFF); }
    // The pixel where a world point shows.
    std::uint32_t at(const tavik::image::ReadbackImage& picture, glm::vec3 point) const {
        const tavik::CameraData& c = scene.cameras[0].data;
        const glm::vec4 clip = c.projection * c.view * glm::vec4(point, 1);
        const tavik::PixelViewport v = tavik::viewport_pixels(c.viewport, size, size);
        // Clip space has y upwards and rows count downwards, hence the minus: y / w = 1 gives the
        // top row of the viewport, -1 its bottom edge. The point must be in view, or the cast to
        // unsigned gets a value outside the picture.
        return picture.at(static_cast<std::uint32_t>(v.x + (clip.x / clip.w * 0.5f + 0.5f) * v.width),
                          static_cast<std::uint32_t>(v.y + (0.5f - clip.y / clip.w * 0.5f) * v.height));
    }
    // Pixels of the rows from `top` to `bottom` (exclusive) brighter in blue than the background by 40.
    std::size_t blue_pixels(const tavik::image::ReadbackImage& picture, const tavik::image::ReadbackImage& bare,
                            std::uint32_t top, std::uint32_t bottom) const {
        std::size_t count = 0;
        for (std::uint32_t y = top; y < bottom; ++y) {
            for (std::uint32_t x = 0; x < size; ++x) {
                if (channel(picture.at(x, y), 0) > channel(bare.at(x, y), 0) + 40) ++count;
            }
        }
        return count;
    }
};

TEST_F(ObjectsDrawTest, SmokeParticlesAndALightningArcShowWhereTheyAre) {
    const tavik::image::ReadbackImage bare = draw(settings());

    particles::Particles particles;
    for (int i = 0; i < 3; ++i) {
        particles.emit(scene.id, particles::ParticleKind::Smoke2, {0.6f, 0.5f, 0.0f}, {}, 0.0f);
    }
    // The step writes the instances that are drawn; one millisecond leaves the puffs' age near 0,
    // before they fade.
    particles::update_scene(particles.system_for(scene.id), scene, 0.001f);
    tavik::image::ReadbackImage picture = draw(settings());
    const std::uint32_t smoke = at(picture, {0.6f, 0.5f, 0.0f});
    const std::uint32_t smoke_bare = at(bare, {0.6f, 0.5f, 0.0f});
    EXPECT_GT(channel(smoke, 16), channel(smoke_bare, 16) + 60) << "the grey puff lightens the screen";
    EXPECT_EQ(at(picture, {-0.6f, 0.5f, 0.0f}), at(bare, {-0.6f, 0.5f, 0.0f})) << "nothing beside it";
    // The puffs sit in the upper half, so this zero makes the later count in the lower half the
    // arc's own.
    EXPECT_EQ(blue_pixels(picture, bare, size / 2, size), 0u) << "no arc yet";

    lightning::Lightning arc(scene);
    arc.rng = 7;  // a fixed flicker: the arc's brightness is drawn from its generator
    const lightning::ArcSegment segment{{-0.8f, -0.85f, 0.0f}, {0.8f, -0.85f, 0.0f}, 1.0f};
    arc.update_arc(scene, std::span(&segment, 1), 0.01f);
    picture = draw(settings());
    EXPECT_GT(blue_pixels(picture, bare, size / 2, size), 40u) << "the arc across the lower half";
    EXPECT_GT(channel(at(picture, {0.6f, 0.5f, 0.0f}), 16), channel(smoke_bare, 16) + 60) << "the puff stays";

    // Expired particles leave the screen with their instances.
    particles::update_scene(particles.system_for(scene.id), scene, 5.0f);
    picture = draw(settings());
    EXPECT_NEAR(channel(at(picture, {0.6f, 0.5f, 0.0f}), 16), channel(smoke_bare, 16), 2);
}

}  // namespace
}  // namespace tavik_quil
