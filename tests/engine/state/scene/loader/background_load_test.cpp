/*
 * Checks loading in two steps: the loader functions read the file in the calling thread and post a
 * job, and draining state.execution_queue runs that job, which is what changes the stores and
 * scenes. All but the last test call the loaders directly on the test thread, so the state can be
 * looked at between the two steps; the last one goes through State::load_file_async and has to
 * wait for its worker. Failures are observed as log lines, read through LogWatch.
 */
#include "state/scene/loader/background_load.hpp"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/state/resources/picture_bytes.hpp"
#include "resources/resources.hpp"
#include "state/state.hpp"

namespace tavik {
namespace {

using testing_support::LogWatch;
using testing_support::write_file;

// A scratch resources folder with a picture and a one-triangle model.
class BackgroundLoad : public ::testing::Test {
protected:
    // The folder is registered with resources before anything is loaded from it. The picture is 8
    // by 8, so its chain of halved copies is 4, 2, 1: the three mipmaps counted in the tests.
    void SetUp() override {
        folder = testing_support::scratch_folder();
        resources::add_folder(folder.string());
        const std::vector<std::uint8_t> png = testing_support::png_bytes(8, 8, 3);
        write_file(folder / "textures/rust.png", std::string(png.begin(), png.end()));
        write_file(folder / "models/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    }
    // Gives forward slashes on every platform, so the result can be compared with logged paths and
    // with the stored file path.
    std::string path(const std::string& name) const { return (folder / name).generic_string(); }

    std::filesystem::path folder;
    State state;
};

TEST_F(BackgroundLoad, APictureGoesIntoTheSlotOfItsMaterialInEveryScene) {
    Scene& first = state.add_scene("first");
    Scene& second = state.add_scene("second");
    ComponentItem shared = first.default_material();
    const std::uint32_t material_id = shared.read()->id();
    // The one material item is entered in both scenes under its id, while other lives in the
    // second scene and must stay untouched by a load aimed at material_id.
    second.materials.emplace(material_id, shared);
    ComponentItem other = ComponentItem::make_as<Material>("other");
    second.insert_material(other);

    loader::queue_texture_file(path("textures/rust.png"), state.execution_queue, TextureType::Normal, material_id,
                               {.max_texture_resolution = 0, .create_mipmaps = true});
    EXPECT_TRUE(state.textures.empty());  // nothing is filed on the worker
    state.execution_queue.drain(state);

    ASSERT_EQ(state.textures.size(), 1u);
    TextureItem stored = state.textures.begin()->second;
    {
        auto t = stored.read();
        EXPECT_EQ(t->name, "rust");
        EXPECT_TRUE(t->create_mipmaps);
        EXPECT_EQ(t->mipmaps.size(), 3u);  // 4, 2, 1
        EXPECT_TRUE(t->linear);  // a normal map holds data, not colour
        ASSERT_TRUE(t->file);
        EXPECT_EQ(t->file->path, path("textures/rust.png"));
    }
    // Answers an empty item where the slot is unset, so the checks can tell "nothing there" from
    // the wrong texture. The guard stays alive while slot is in use, because slot refers into the
    // material.
    auto slot_of = [](const ComponentItem& item) {
        auto guard = item.read();
        const auto& slot = static_cast<const Material&>(*guard).data.slot(TextureType::Normal);
        return slot ? slot->item.resolved() : TextureItem{};
    };
    EXPECT_TRUE(slot_of(shared).same(stored));
    EXPECT_FALSE(slot_of(other));

    // The same picture again reuses the stored texture.
    loader::queue_texture_file(path("textures/rust.png"), state.execution_queue, TextureType::Normal,
                               other.read()->id(), {});
    state.execution_queue.drain(state);
    EXPECT_EQ(state.textures.size(), 1u);
    EXPECT_TRUE(slot_of(other).same(stored));
}

TEST_F(BackgroundLoad, AFileThatCannotBeReadOrDecodedIsLoggedAndChangesNothing) {
    Scene& scene = state.add_scene("s");
    const std::uint32_t material_id = scene.default_material().read()->id();
    // This file can be read but not decoded, unlike none.png, which does not exist and whose error
    // is logged before any job is drained.
    write_file(folder / "textures/fake.png", "not a picture");
    LogWatch watch;
    loader::queue_texture_file(path("textures/none.png"), state.execution_queue, TextureType::Base, material_id, {});
    EXPECT_TRUE(watch.saw(LogLevel::Error, "can not load texture '" + path("textures/none.png") + "'"));
    loader::queue_texture_file(path("textures/fake.png"), state.execution_queue, TextureType::Base, material_id, {});
    state.execution_queue.drain(state);
    EXPECT_TRUE(watch.saw(LogLevel::Error, "can not load texture '" + path("textures/fake.png") + "'"));
    EXPECT_TRUE(state.textures.empty());

    loader::load_model_into_container(path("models/none.obj"), state.execution_queue, scene.id, {});
    EXPECT_TRUE(watch.saw(LogLevel::Error, "can not load model '" + path("models/none.obj") + "'"));
    state.execution_queue.drain(state);
    EXPECT_TRUE(scene.nodes.empty());
}

TEST_F(BackgroundLoad, AModelIsPlacedAtTheTopOfItsSceneByAJob) {
    Scene& scene = state.add_scene("s");
    loader::load_model_into_container(path("models/tri.obj"), state.execution_queue, scene.id, {});
    EXPECT_TRUE(scene.nodes.empty());  // nothing is placed on the worker
    state.execution_queue.drain(state);
    ASSERT_EQ(scene.nodes.size(), 1u);
    EXPECT_FALSE(state.mesh_resources.empty());

    // A scene gone before the job runs places nothing.
    LogWatch watch;
    // No scene has the id 9999. The model itself is fine, so the job is still posted and finds out
    // when it looks for its scene.
    loader::load_model_into_container(path("models/tri.obj"), state.execution_queue, 9999, {});
    state.execution_queue.drain(state);
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "is not placed: scene 9999 is gone"));
    EXPECT_EQ(scene.nodes.size(), 1u);
}

TEST_F(BackgroundLoad, APictureLoadedIntoASceneBecomesItsEnvironmentWithLevels) {
    Scene& scene = state.add_scene("s");
    // Levels are made even where the settings ask for none: the renderer reads them for light.
    loader::load_model_into_container(path("textures/rust.png"), state.execution_queue, scene.id, {});
    EXPECT_FALSE(scene.environment_texture);  // nothing is filed on the worker
    state.execution_queue.drain(state);
    ASSERT_TRUE(scene.environment_texture);
    EXPECT_TRUE(scene.environment_texture->enabled);
    TextureItem stored = scene.environment_texture->item.resolved();
    ASSERT_EQ(state.textures.size(), 1u);
    EXPECT_TRUE(stored.same(state.textures.begin()->second));
    EXPECT_EQ(stored.read()->mipmaps.size(), 3u);
    EXPECT_FALSE(stored.read()->linear);  // a colour picture
    EXPECT_TRUE(scene.nodes.empty());

    // A scene gone by then, an unreadable file and one that does not decode change nothing.
    LogWatch watch;
    loader::load_model_into_container(path("textures/rust.png"), state.execution_queue, 9999, {});
    state.execution_queue.drain(state);
    EXPECT_TRUE(watch.saw(LogLevel::Warning, "is not placed: scene 9999 is gone"));
    write_file(folder / "textures/fake.jpg", "not a picture");
    Scene& other = state.add_scene("other");
    // The file is missing, so it can only be recognised as a picture by its extension, which must
    // therefore match in capitals too.
    loader::load_model_into_container(path("textures/none.PNG"), state.execution_queue, other.id, {});
    EXPECT_TRUE(watch.saw(LogLevel::Error, "can not load environment picture '" + path("textures/none.PNG") + "'"));
    loader::load_model_into_container(path("textures/fake.jpg"), state.execution_queue, other.id, {});
    state.execution_queue.drain(state);
    // fake.jpg gets past reading and fails in decoding, which logs the message for textures, not
    // the one for environment pictures.
    EXPECT_TRUE(watch.saw(LogLevel::Error, "can not load texture '" + path("textures/fake.jpg") + "'"));
    EXPECT_FALSE(other.environment_texture);
    EXPECT_EQ(state.textures.size(), 1u);
}

TEST_F(BackgroundLoad, TheStateLoadsAModelOnAWorkerOfItsOwn) {
    Scene& scene = state.add_scene("s");
    state.load_file_async(path("models/tri.obj"), scene.id);
    // The worker posts one job; nothing is placed until the queue is drained.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (scene.nodes.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Draining here keeps the change to scene.nodes on the test thread, the one that also
        // reads it.
        state.execution_queue.drain(state);
    }
    ASSERT_EQ(scene.nodes.size(), 1u);
}

}  // namespace
}  // namespace tavik
