// The engine face inside a running shell: GUI textures on the GPU, the screen,
// and what the frame step hands to the hooks (spawns, removed scenes).

#include "interface/engine.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "engine/helper/scratch_folder.hpp"
#include "helper/console_log.hpp"
#include "interface/main_interface.hpp"
#include "rendering/gpu/debug_output.hpp"
#include "resources/resources.hpp"

namespace tavik {
namespace {

// Notes what the hooks hear, and on which thread.
class Listener : public GameHooks {
public:
    // Ids are kept in call order with repeats, so a scene announced twice shows as a second entry.
    void scene_unloaded(Engine&, std::uint32_t id) override { unloaded.push_back(id); }
    std::vector<std::uint32_t> unloaded;
};

// A running engine on a 64x64 window, stepped by hand. The program may make one
// event loop only: it is made once and kept, and the suite shares one engine
// (each test clears what the listener heard).
class EngineInShell : public ::testing::Test {
protected:
    // Runs once, before the first test. A failed event loop leaves `app` null, and SetUp then
    // fails each test with the stored reason.
    static void SetUpTestSuite() {
        console_log::set_console_enabled(false);
        // Taken before the shell starts, so driver errors during startup count against this suite.
        driver_errors_before = gpu::debug_output::error_count();
        // The initializer runs on the first call alone. A failed attempt is kept as null too, so
        // the loop is not tried a second time.
        static std::unique_ptr<EventLoop> kept_loop = [] {
            auto made = EventLoop::create();
            if (!made.ok()) loop_error = made.error().to_string();
            return made.ok() ? std::move(made).value() : nullptr;
        }();
        if (!kept_loop) return;
        RunOptions options;
        options.arguments = {"tavik_tests"};
        options.window_width = 64;
        options.window_height = 64;
        // The suite owns this raw pointer from here on; TearDownTestSuite deletes it.
        app = MainInterface::start(options).release();
        auto hooks = std::make_unique<Listener>();
        // The pointer has to be taken before the move, which leaves `hooks` null.
        listener = hooks.get();
        app->set_builtin_app(std::move(hooks));
    }
    static void TearDownTestSuite() {
        // Deleting the shell before the count is compared makes driver errors during shutdown
        // count as well.
        delete app;
        app = nullptr;
        EXPECT_EQ(gpu::debug_output::error_count(), driver_errors_before) << "the driver reported errors";
    }
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test dereferences a
        // null `app`.
        ASSERT_NE(app, nullptr) << loop_error;
        listener->unloaded.clear();
    }

    Engine& engine() { return app->engine(); }

    static inline MainInterface* app = nullptr;
    // The driver's count is the process's: earlier tests' errors are theirs.
    static inline std::uint64_t driver_errors_before = 0;
    // Not owned: the hooks object belongs to the shell it was handed to.
    static inline Listener* listener = nullptr;
    static inline std::string loop_error;
};

// Read back as packed blue, green, red, alpha from the low byte up.
std::array<std::uint8_t, 4> rgba_of(std::uint32_t texel) {
    // Each cast keeps the low byte of the shifted value. The texel 0x80800000 gives red 0x80,
    // green 0, blue 0 and alpha 0x80, that is {128, 0, 0, 128}.
    return {static_cast<std::uint8_t>(texel >> 16), static_cast<std::uint8_t>(texel >> 8),
            static_cast<std::uint8_t>(texel), static_cast<std::uint8_t>(texel >> 24)};
}

TEST_F(EngineInShell, GuiTextureIsUploadedPremultipliedAndAReplacedOneStaysReadable) {
    // One texel for each case of premultiplying: red 255 at alpha 128 becomes 255 * 128 / 255 =
    // 128, green at alpha 0 vanishes, and an opaque texel stays as it is.
    const image::Image picture{image::PixelKind::Rgba8, 3, 1, {255, 0, 0, 128, /**/ 0, 255, 0, 0, /**/ 10, 20, 30, 255}};
    auto texture = engine().register_gui_texture("hud", picture, {});
    ASSERT_TRUE(texture) << texture.error().to_string();
    EXPECT_EQ(texture->width(), 3u);
    EXPECT_NE(texture->imgui_id(), nullptr);
    gpu::Device& device = app->gpu().device();
    const image::ReadbackImage read = device.read_texture(texture->texture());
    ASSERT_EQ(read.width, 3u);
    EXPECT_EQ(rgba_of(read.at(0, 0)), (std::array<std::uint8_t, 4>{128, 0, 0, 128}));
    EXPECT_EQ(rgba_of(read.at(1, 0)), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(rgba_of(read.at(2, 0)), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));

    // The same name again: a new texture; the old handle still names live pixels.
    auto again = engine().register_gui_texture("hud", image::Image{image::PixelKind::Rgba8, 1, 1, {0, 0, 255, 255}},
                                               {.filter = GuiTextureFilter::Nearest, .wrap = GuiTextureWrap::Repeat});
    ASSERT_TRUE(again);
    // Had the second call overwritten the first texture in place, both handles would name the same
    // one.
    EXPECT_FALSE(again->texture() == texture->texture());
    EXPECT_EQ(rgba_of(device.read_texture(again->texture()).at(0, 0)), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(rgba_of(device.read_texture(texture->texture()).at(0, 0)), (std::array<std::uint8_t, 4>{128, 0, 0, 128}));
    // Steps a frame while both handles are alive; a driver error it raises shows in the count at
    // the end of the suite.
    app->frame_step();
}

TEST_F(EngineInShell, GuiTexturesThatDoNotFitAreRefused) {
    struct Case {
        const char* label;
        image::Image picture;
        const char* error;
    };
    // Each picture aims at one refusal. A 2x2 RGBA picture needs 16 bytes and gets 12, while the
    // grey one has the right byte count for its kind. The wide one, 1048576 texels across, has no
    // bytes either, yet the GPU's limit is what must be reported.
    const std::vector<Case> cases = {
        {"short of bytes", {image::PixelKind::Rgba8, 2, 2, std::vector<std::uint8_t>(12)}, "12 bytes for a 2x2 picture"},
        {"empty", {image::PixelKind::Rgba8, 0, 4, {}}, "the picture is empty"},
        {"grey", {image::PixelKind::Luma8, 1, 1, {7}}, "the picture is not RGBA"},
        {"too wide", {image::PixelKind::Rgba8, 1u << 20, 1, {}}, "is larger than the GPU's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto texture = engine().register_gui_texture("bad", c.picture, {});
        ASSERT_FALSE(texture);
        EXPECT_NE(texture.error().to_string().find(c.error), std::string::npos) << texture.error().to_string();
    }
}

TEST_F(EngineInShell, ScreenSizeIsTheFrameInPixelsAndTheFrameClockRuns) {
    const glm::vec2 size = engine().screen_size();
    // Compared with the GUI's own size and not with 64, so the test also holds where the window
    // comes out at another size.
    EXPECT_FLOAT_EQ(size.x, static_cast<float>(app->gui().screen_size.width));
    EXPECT_FLOAT_EQ(size.y, static_cast<float>(app->gui().screen_size.height));
    EXPECT_GT(size.x, 0.0f);
    EXPECT_EQ(engine().max_msaa_samples(), app->gpu_info().max_msaa_samples);
    app->frame_step();
    app->frame_step();
    EXPECT_EQ(engine().frame_factor(), app->frame_stats().frame_factor);
}

TEST_F(EngineInShell, RemovedSceneIsAnnouncedToSceneUnloaded) {
    const std::uint32_t extra = engine().add_scene("extra");
    // A step before the removal shows that adding a scene announces nothing here.
    app->frame_step();
    EXPECT_TRUE(listener->unloaded.empty());
    ASSERT_TRUE(engine().remove_scene(extra));
    app->frame_step();
    EXPECT_EQ(listener->unloaded, std::vector<std::uint32_t>{extra});
    // The announcement is used up by one step; a queue left unemptied would report the scene
    // again.
    app->frame_step();
    EXPECT_EQ(listener->unloaded.size(), 1u);
}

TEST_F(EngineInShell, TheFrameStepFinishesAsyncSpawnsOnTheMainThread) {
    const auto folder = testing_support::scratch_folder();
    resources::add_folder(folder.string());
    testing_support::write_file(folder / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::uint32_t scene = engine().scenes().front().id;
    std::vector<std::string> done;
    const std::thread::id main_thread = std::this_thread::get_id();
    // Captures locals by reference, which works because the spawns are finished by the frame steps
    // below, inside this test.
    auto note = [&](Engine&, Result<NodeItem> root) {
        EXPECT_EQ(std::this_thread::get_id(), main_thread);
        done.push_back(root ? root->read()->name : root.error().to_string());
    };
    SpawnHandle good = engine().spawn_model_async({scene, (folder / "tri.obj").string(), "prop", {}, std::nullopt}, note);
    SpawnHandle bad = engine().spawn_model_async({scene, (folder / "none.obj").string(), "x", {}, std::nullopt}, note);
    // Bounded, so a spawn that never finishes fails the count check below in place of hanging: 500
    // frames with 2 ms sleeps are about one second of waiting.
    for (int frame = 0; frame < 500 && !(good.ready() && bad.ready()); ++frame) {
        app->frame_step();
        if (!good.ready() || !bad.ready()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Each in the frame its file was read in, so in either order.
    ASSERT_EQ(done.size(), 2u);
    // Brings the successful spawn to the front, so the checks don't depend on which file was read
    // first.
    if (done[0] != "prop") std::swap(done[0], done[1]);
    EXPECT_EQ(done[0], "prop");
    // `rfind` with position 0 tests for a prefix: the error must open with the file's path, and
    // the reason after it is left open.
    EXPECT_EQ(done[1].rfind((folder / "none.obj").string() + ": ", 0), 0u) << done[1];
}

}  // namespace
}  // namespace tavik
