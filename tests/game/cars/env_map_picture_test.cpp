// A car part given the environment picture shows it in the rendered frame:
// the real renderer draws a reflecting panel of the car, read back from a
// screenshot, green when the picture is green and dark without it.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <optional>

#include "car_fixture.hpp"
#include "cars/env_maps.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/interface/started_shell.hpp"
#include "helper/image.hpp"
#include "interface/engine.hpp"
#include "resources/resources.hpp"
#include "state/resources/mesh_resource.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"

namespace tavik_quil::cars {
namespace {

namespace fs = std::filesystem;
using testing::put_extra;

// Width and height of both the window and the screenshot; `middle_pixel` rejects a picture of any
// other size.
constexpr int size = 64;

// A car whose "model" holds one reflecting panel facing +z, 2 m square at the origin.
tavik::NodeItem panel_car(double env_channel) {
    tavik::NodeItem car = tavik::Node::create("car");
    car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
    tavik::NodeItem model = tavik::Node::create("model");
    tavik::Node::add_child(car, model);
    // All three channels get the same value, so the car's own setting tints the reflection in no
    // direction: 255 asks for the full picture, 0 for none of it.
    for (const char* axis : {"x", "y", "z"}) put_extra(model, std::string("dravon_envrgb_") + axis, env_channel);

    tavik::NodeItem panel = tavik::Node::create("panel");
    tavik::ComponentItem mesh = tavik::ComponentItem::make_as<tavik::Mesh>("panel");
    tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
        tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::MeshResourceItem::make(
            tavik::MeshResource::quad("panel", {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0})));
    tavik::ComponentItem material = tavik::ComponentItem::make_as<tavik::Material>("paint");
    {
        // `paint` points into the locked component, so it must not be used after this block; the
        // lock ends here, before the material is handed to the panel.
        auto locked = material.write();
        auto* paint = tavik::component::as<tavik::Material>(*locked);
        // An even grey: the paint itself favours no channel, so extra green in the frame has to
        // come from the picture.
        paint->data.base_color = {0.8f, 0.8f, 0.8f};
        paint->data.roughness = 0.2f;
        paint->data.blend_mode = tavik::BlendMode::Opaque;
    }
    {
        auto locked = panel.write();
        locked->add_component(mesh);
        locked->add_component(material);
    }
    panel.write()->add_instance(tavik::Instance::create_empty("self", panel));
    // The mark sits on the part while the channel strengths sit on the model above it, so the
    // panel must hang under the model for the two to meet.
    put_extra(panel, dravon_extras::env, true);
    tavik::Node::add_child(model, panel);
    return car;
}

// Holds the scratch folder, the picture and the run options that both renders of a test share.
// `working` is an optional because it can only start once SetUp knows the folder, and TearDown
// ends it explicitly.
class EnvMapPicture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = tavik::testing_support::scratch_folder("env_map_picture_test");
        working.emplace(folder);
        tavik::resources::add_folder(folder.string());
        base = (folder / "assets").generic_string();
        fs::create_directories(folder / "assets" / "gfx");
        // A plain green picture, so every reflected direction sees the same colour.
        tavik::image::Image green{tavik::image::PixelKind::Rgba8, 16, 8, {}};
        for (int i = 0; i < 16 * 8; ++i) green.bytes.insert(green.bytes.end(), {0, 255, 0, 255});
        // A fatal failure in SetUp keeps the test body from running, so no frame is drawn without
        // the picture.
        ASSERT_TRUE(tavik::image::save(green, folder / "assets" / "gfx" / "envroll.png").ok());
        options = tavik::testing_support::small_run();
        options.window_width = size;
        options.window_height = size;
    }
    void TearDown() override {
        tavik::resources::remove_folder(folder.string());
        working.reset();
    }

    // The middle pixel of a frame showing the panel car from 3 m in front.
    glm::ivec3 middle_pixel(double env_channel) {
        // Each call starts a shell of its own and ends it on return, so the shiny and the dull
        // render share no scene or material.
        tavik::testing_support::StartedShell shell(options);
        tavik::Engine& engine = shell.app->engine();
        const std::uint32_t id = engine.add_scene("level");
        const tavik::NodeItem car = panel_car(env_channel);
        {
            auto scene = engine.scene(id).value();
            scene->add_node(car);
            tavik::Camera& camera = scene->cameras.emplace_back("main");
            // The view runs along -z through the origin, the centre of the panel, so the middle
            // pixel lies well inside its 2 m square and mirrors what is behind the camera.
            camera.set_eye_and_dir({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        }
        engine.set_active_scene(id);
        apply_env_map(engine, car, base);
        shell.app->frame_step();
        // Asked for between two steps: the second step serves the request, and only then is the
        // file read.
        engine.request_screenshot();
        shell.app->frame_step();
        int w = 0, h = 0, channels = 0;
        // The last argument forces three bytes a pixel whatever the file holds; `channels` only
        // receives the file's own count.
        unsigned char* pixels = stbi_load("data/screenshot.png", &w, &h, &channels, 3);
        if (pixels == nullptr || w != size || h != size) {
            ADD_FAILURE() << "no " << size << "x" << size << " screenshot";
            if (pixels) stbi_image_free(pixels);
            // No real colour has a negative channel, so this cannot be taken for a pixel; the test
            // has already failed by then.
            return glm::ivec3(-1);
        }
        // Rows follow each other without gaps: 3 * (32 * 64 + 32) = 6240 is the byte offset of the
        // pixel at column 32, row 32.
        const unsigned char* middle = pixels + 3 * ((size / 2) * size + size / 2);
        const glm::ivec3 colour(middle[0], middle[1], middle[2]);
        stbi_image_free(pixels);
        // Removed so that the next call cannot read this picture again if its own screenshot is
        // not written.
        fs::remove("data/screenshot.png");
        return colour;
    }

    fs::path folder;
    std::optional<tavik::testing_support::WorkingFolder> working;
    std::string base;
    tavik::RunOptions options;
};

TEST_F(EnvMapPicture, AReflectingPartShowsThePictureAndADullOneDoesNot) {
    const glm::ivec3 shiny = middle_pixel(255.0);
    const glm::ivec3 dull = middle_pixel(0.0);
    EXPECT_GT(shiny.g, 100) << shiny.r << " " << shiny.g << " " << shiny.b;
    // A plain bright highlight would pass the check above; the lead over red and blue shows that
    // the light is green.
    EXPECT_GT(shiny.g, shiny.r + 60);
    EXPECT_GT(shiny.g, shiny.b + 60);
    // The same scene with strength 0 is the control: green that came from elsewhere would be in
    // both renders.
    EXPECT_GT(shiny.g, dull.g + 60) << dull.r << " " << dull.g << " " << dull.b;
}

}  // namespace
}  // namespace tavik_quil::cars
