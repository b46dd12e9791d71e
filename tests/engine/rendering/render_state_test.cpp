/*
 * Drives a `RenderState` on a real device through repeated updates and checks what it uploads,
 * remakes, rewrites in place or frees. The tests change textures and materials through shared
 * items, raise their `changed` flags, call `update` and then compare GPU handles, buffer contents,
 * counters and log records with those from before. An unchanged handle is the proof that nothing
 * was remade, so the earlier render items are kept as copies. The flags are cleared by the update,
 * so each later edit has to raise them again.
 */
#include "rendering/render_state.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "gpu/gpu_fixture.hpp"
#include "engine/helper/log_watch.hpp"

namespace tavik {
namespace {

using gpu::testing::bgra;
using gpu::testing::GpuFixture;

// Makes a 2x2 picture of one colour, marked changed so that the next update uploads it. The
// returned item and the stored one share their texture, so a test can edit it later and the state
// sees the edit.
TextureItem store_texture(ResourceStores& stores, const std::string& name, std::array<std::uint8_t, 4> rgba) {
    Texture texture = Texture::create(name);
    texture.picture = {image::PixelKind::Rgba8, 2, 2, {}};
    // Four texels of four bytes each give the 16 bytes that a 2x2 Rgba8 picture needs.
    for (int i = 0; i < 4; ++i) texture.picture.bytes.insert(texture.picture.bytes.end(), rgba.begin(), rgba.end());
    texture.width = texture.height = 2;
    texture.changed = true;
    TextureItem item = TextureItem::make(std::move(texture));
    stores.textures.emplace(name, item);
    return item;
}

ComponentItem add_material(Scene& scene, const std::string& name) {
    ComponentItem item = ComponentItem::make_as<Material>(name);
    scene.insert_material(item);
    return item;
}

// Goes through `write()`, which marks the material changed even when the caller only reads, so it
// must not be used between taking a change mark and checking it.
Material& material_of(const ComponentItem& item) { return *component::as<Material>(*item.write()); }

// Reads the alpha back from the GPU buffer itself, so it proves the upload and not just the CPU
// value. The offset 84 is tied to the uniform's layout and must move with it.
float uniform_alpha(gpu::Device& device, const MaterialRenderItem& item) {
    float alpha = 0.0f;
    const auto bytes = device.read_buffer(item.uniform, 84, 4);
    std::memcpy(&alpha, bytes.data(), 4);
    return alpha;
}

class RenderStateTest : public GpuFixture {
protected:
    void update() {
        Scene* list[] = {&scene};
        state->update(stores, list);
    }
    void SetUp() override {
        GpuFixture::SetUp();
        state = std::make_unique<RenderState>(*device);
    }
    void TearDown() override {
        // The state holds resources of the device, so it goes before the fixture takes the device
        // down.
        state.reset();
        GpuFixture::TearDown();
    }

    ResourceStores stores;
    Scene scene{"render state"};
    std::unique_ptr<RenderState> state;
};

// Three updates: the first uploads, the second must do nothing, and the third follows a texture
// change that reaches one material out of two.
TEST_F(RenderStateTest, ChangedTexturesReuploadAndOnlyTheMaterialsShowingThemAreRemade) {
    const TextureItem bricks = store_texture(stores, "bricks", {200, 10, 10, 255});
    const ComponentItem walls = add_material(scene, "walls");
    const ComponentItem floor = add_material(scene, "floor");
    material_of(walls).set_texture(bricks, TextureType::Base);
    update();

    const std::uint32_t bricks_id = bricks.read()->id;
    const gpu::Texture* uploaded = state->texture(bricks_id);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_FALSE(bricks.read()->changed);
    // With an sRGB format, sampling decodes the stored bytes to linear values.
    EXPECT_EQ(device->texture_desc(uploaded->texture).format, gpu::TextureFormat::Rgba8UnormSrgb);
    const gpu::TextureHandle first_upload = uploaded->texture;
    // Copies, not pointers, since later updates may replace the items they are compared with.
    const MaterialRenderItem walls_item = *state->material_item(walls.read()->id());
    const MaterialRenderItem floor_item = *state->material_item(floor.read()->id());
    EXPECT_EQ(walls_item.textures[1], first_upload);
    EXPECT_NE(floor_item.textures[1], first_upload);  // the placeholder

    // Nothing changed: nothing is uploaded or remade, and no material is written
    // (a write would mark it, and the node carrying it, changed for every walk).
    walls.change_mark().take();
    walls.change_mark().take_for_render();
    update();
    EXPECT_FALSE(walls.change_mark().raised());
    EXPECT_FALSE(walls.change_mark().raised_for_render());
    EXPECT_EQ(state->texture(bricks_id)->texture, first_upload);
    EXPECT_EQ(state->material_item(walls.read()->id())->bind_group, walls_item.bind_group);

    // Only the texture is marked, not the material. The new upload has a new handle, so the item
    // of `walls` must still be remade to show it, while `floor` keeps its bind group.
    bricks.write()->changed = true;
    update();
    const gpu::TextureHandle second_upload = state->texture(bricks_id)->texture;
    EXPECT_NE(second_upload, first_upload);
    EXPECT_EQ(state->material_item(walls.read()->id())->textures[1], second_upload);
    EXPECT_EQ(state->material_item(floor.read()->id())->bind_group, floor_item.bind_group);
}

TEST_F(RenderStateTest, AChangedMaterialRewritesItsUniformInPlace) {
    const ComponentItem glass = add_material(scene, "glass");
    update();
    const MaterialRenderItem before = *state->material_item(glass.read()->id());
    EXPECT_EQ(uniform_alpha(*device, before), 1.0f);

    material_of(glass).data.alpha = 0.5f;
    material_of(glass).changed = true;
    testing_support::LogWatch log;
    update();
    const MaterialRenderItem& after = *state->material_item(glass.read()->id());
    // The same bind group with a new alpha in its buffer shows that the value was written into the
    // existing uniform.
    EXPECT_EQ(after.bind_group, before.bind_group);
    EXPECT_EQ(uniform_alpha(*device, after), 0.5f);
    EXPECT_FALSE(material_of(glass).changed);
    EXPECT_FALSE(log.saw(LogLevel::Info, "material: glass: render item updated")) << "a value edit is no news";

    // A new sampler no longer matches the item: it is made anew.
    const TextureItem sand = store_texture(stores, "sand", {1, 2, 3, 255});
    material_of(glass).set_texture(sand, TextureType::Base);
    // `set_texture` has to come first, since it fills the `texture_base` that is dereferenced
    // here.
    material_of(glass).data.texture_base->sampler.mag_filter = TextureFilterMode::Nearest;
    material_of(glass).changed = true;
    update();
    EXPECT_EQ(state->material_item(glass.read()->id())->textures[1], state->texture(sand.read()->id)->texture);
    EXPECT_TRUE(log.saw(LogLevel::Info, "material: glass: render item recreated"));
}

// A game sets a material's values every frame whether they moved or not (a
// glow, a tint): only the frames whose values differ rewrite its uniform.
TEST_F(RenderStateTest, AMaterialSetToItsOwnValuesEveryFrameIsNotRewritten) {
    const ComponentItem shell = add_material(scene, "shell");
    update();
    const MaterialRenderItem made = *state->material_item(shell.read()->id());
    testing_support::LogWatch log;
    // The flag is raised on each of the 30 frames but the colour equals the one already uploaded,
    // so the update must compare values and not trust the flag.
    for (int frame = 0; frame < 30; ++frame) {
        Material& material = material_of(shell);
        material.data.base_color = glm::vec3(1.0f);
        material.changed = true;
        update();
    }
    EXPECT_EQ(state->uniforms_rewritten(), 0u);
    EXPECT_EQ(state->items_made(), 1u);
    EXPECT_FALSE(log.saw(LogLevel::Debug, "material: shell: render item updated"));
    EXPECT_FALSE(material_of(shell).changed);

    // Starting from alpha 1.0, the first 0.5 is a change, the second is not, and 0.25 is again:
    // three updates, two rewrites.
    for (const float alpha : {0.5f, 0.5f, 0.25f}) {
        material_of(shell).data.alpha = alpha;
        material_of(shell).changed = true;
        update();
        EXPECT_EQ(uniform_alpha(*device, *state->material_item(shell.read()->id())), alpha);
    }
    EXPECT_EQ(state->uniforms_rewritten(), 2u) << "0.5 once, then 0.25";
    EXPECT_EQ(state->material_item(shell.read()->id())->bind_group, made.bind_group);
    EXPECT_TRUE(log.saw(LogLevel::Debug, "material: shell: render item updated"));
}

TEST_F(RenderStateTest, WhatLeavesTheStateIsFreed) {
    const TextureItem bricks = store_texture(stores, "bricks", {1, 1, 1, 255});
    const ComponentItem walls = add_material(scene, "walls");
    update();
    const std::uint32_t texture_id = bricks.read()->id;

    // The test still holds `bricks` and `walls`, so what frees their GPU side is leaving the
    // stores and the scene, not the loss of the last handle.
    stores.textures.clear();
    scene.materials.clear();
    update();
    EXPECT_EQ(state->texture(texture_id), nullptr);
    EXPECT_EQ(state->material_item(walls.read()->id()), nullptr);
    EXPECT_EQ(state->material_item_count(), 0u);
}

TEST_F(RenderStateTest, ARefusedPictureIsLoggedOnceAndItsSlotsShowThePlaceholder) {
    const TextureItem broken = store_texture(stores, "broken", {9, 9, 9, 255});
    // A 2x2 Rgba8 picture needs 16 bytes, so the upload is refused with 5.
    broken.write()->picture.bytes.resize(5);
    const ComponentItem walls = add_material(scene, "walls");
    material_of(walls).set_texture(broken, TextureType::Base);
    testing_support::LogWatch log;
    update();
    // The second update meets the same broken picture and must not log it again.
    update();
    std::size_t errors = 0;
    for (const LogRecord& r : log.since())
        if (r.level == LogLevel::Error && r.message.find("broken") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(state->texture(broken.read()->id), nullptr);
    const MaterialRenderItem& item = *state->material_item(walls.read()->id());
    // The slot still holds a readable texture, the white placeholder, although the picture has no
    // upload of its own.
    EXPECT_EQ(device->read_texture(item.textures[1]).at(0, 0), bgra(255, 255, 255));
}

}  // namespace
}  // namespace tavik
