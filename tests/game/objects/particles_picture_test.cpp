// The particles through the real renderer: their quads take the colour of the
// sprite picture kept in the project's converted assets, and a smoke puff cut
// from the sample's converted page is grey.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include <stb_image_write.h>

#include "convert/effects.hpp"
#include "core/report.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/level_picture_fixture.hpp"
#include "objects/particles/particles.hpp"
#include "resources/resources.hpp"
#include "sample/sample_installation.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil::particles {
namespace {

// A pure red RGBA picture: whatever sprite rectangle a kind takes, it is red.
std::vector<std::uint8_t> red_png() {
    constexpr int side = 8;
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), {255, 0, 0, 255});
    std::vector<std::uint8_t> out;
    // stb hands over the encoded bytes through a callback, possibly in several pieces, so each
    // call appends. The lambda captures nothing, as it must convert to a C function pointer; the
    // vector reaches it as the context.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            auto* sink = static_cast<std::vector<std::uint8_t>*>(context);
            sink->insert(sink->end(), bytes, bytes + size);
        },
        &out, side, side, 4, pixels.data(), side * 4);
    return out;
}

// Gives each test a project folder on disk, with the red picture where the particles look for it,
// and a level drawn by a camera at (0, 2, 0) looking down -z. A test adds the wall, emits a puff
// between it and the camera, updates once and reads single pixels.
class ParticlesPictureTest : public testing::LevelPicture {
protected:
    void SetUp() override {
        start_level({0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 1.2f);
        project = tavik::testing_support::scratch_folder();
        const std::vector<std::uint8_t> png = red_png();
        tavik::testing_support::write_file(project / "assets" / "models" / "sparks.png",
                                           std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        tavik::resources::add_folder(project.string());
        // This names the project file, not its folder; the assets folder lies beside that file.
        state.write()->project_path = (project / "app.project").string();
    }
    void TearDown() override {
        // The folder was added to the resource search outside this object, so it must be taken out
        // under the same string, or later tests would still look in it.
        tavik::resources::remove_folder(project.string());
        LevelPicture::TearDown();
    }

    // An unlit grey wall facing the camera.
    void add_wall() {
        tavik::NodeItem wall = testing::node_with("wall");
        wall.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", glm::vec3(0.0f, 2.0f, -20.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
        auto mesh = tavik::ComponentItem::make_as<tavik::Mesh>("wall mesh");
        tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
            tavik::RefOrValue<tavik::MeshResourceItem>::value(
                tavik::testing::mesh_of({{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}}, {{0, 1, 2}, {0, 2, 3}}));
        wall.write()->add_component(mesh);
        const tavik::ComponentItem material = testing::add_material(wall);
        {
            // The inner block gives back the write access to the material before the wall, which
            // holds it, is written again and handed to the scene.
            auto locked = material.write();
            tavik::MaterialData& data = tavik::component::as<tavik::Material>(*locked)->data;
            data.base_color = glm::vec3(0.5f);
            data.unlit_shading = true;
            // Both sides are drawn, so the order of the corners cannot hide the wall.
            data.backface_culling = false;
        }
        wall.write()->add_instance(tavik::Instance::create_empty("self", wall));
        auto access = engine.scene(level);
        (*access)->add_node(wall);
    }

    std::filesystem::path project;
    Particles particles;
};

TEST_F(ParticlesPictureTest, ASmokePuffTakesTheRedOfItsSpritePicture) {
    add_wall();
    const glm::vec3 puff(0.0f, 2.0f, -3.0f);
    particles.emit(level, ParticleKind::Smoke2, puff, {}, 0.0f);
    particles.update(engine, 0.01f);
    // Without a loaded texture the quad is plain, and the colours below would say nothing about
    // the picture.
    ASSERT_TRUE(particles.system_for(level).texture);
    const tavik::image::ReadbackImage picture = draw_level();
    const std::uint32_t pixel = pixel_at(picture, puff);
    // A plain quad would be grey over the grey wall, red and green alike.
    EXPECT_GT(red(pixel), green(pixel) + 20.0f) << "the puff's pixel " << std::hex << pixel;
}

// The sample's effect page, written and cut into sparks.png by the converter,
// in place of the red picture.
TEST_F(ParticlesPictureTest, ASmokePuffOfTheSamplesPageIsGreyOnTheWall) {
    const std::filesystem::path legacy = project / "legacy";
    ASSERT_TRUE(dravon_converter::sample::write_installation(legacy).ok());
    auto [reporter, receiver] = dravon_converter::make_reporter();
    // Writes sparks.png over the red one from SetUp. It has to come before the first update, after
    // which the texture is already held.
    const auto written = dravon_converter::effects::write_effect_pictures(legacy, project / "assets" / "models", reporter);
    ASSERT_TRUE(written.ok()) << written.error().message();
    add_wall();
    const glm::vec3 puff(0.0f, 2.0f, -3.0f);
    particles.emit(level, ParticleKind::Smoke2, puff, {}, 0.0f);
    particles.update(engine, 0.01f);
    ASSERT_TRUE(particles.system_for(level).texture);
    const tavik::image::ReadbackImage picture = draw_level();
    const std::uint32_t pixel = pixel_at(picture, puff);
    // A ray from the eye through x = 1.6 at z = -3 passes beside the puff and goes on to x = 1.6 *
    // 20 / 3, about 10.7, at the wall, inside its half-width of 20, so it gives the bare wall
    // colour.
    const std::uint32_t wall = pixel_at(picture, {1.6f, 2.0f, -3.0f});
    const auto blue = [](std::uint32_t bgra) { return static_cast<float>(bgra & 0xFF); };
    EXPECT_GT(green(pixel), green(wall) + 10.0f) << "the puff adds its light to the wall " << std::hex << pixel;
    EXPECT_NEAR(red(pixel), green(pixel), 12.0f) << "grey, not coloured " << std::hex << pixel;
    EXPECT_NEAR(blue(pixel), green(pixel), 12.0f) << "grey, not coloured " << std::hex << pixel;
}

}  // namespace
}  // namespace tavik_quil::particles
