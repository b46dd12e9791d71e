/*
 * Builds a scene in memory, renders it through the engine's own update and camera steps and hands
 * back the pixels. A derived test calls start_renderer in its SetUp, fills the scene with nodes,
 * lights and cameras, then calls draw as often as it needs. Everything made here lives on the base
 * fixture's device and has to go before it.
 */
#pragma once

// A scene renderer drawing one scene of grey, rough surfaces into a square
// colour target, for tests that compare the brightness of surface points.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gpu/gpu_fixture.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"

namespace tavik::testing {

class LitSceneFixture : public gpu::testing::GpuFixture {
protected:
    // Red sits in bits 16 to 23: 0xFFCC8040 gives 0xCC, which is 204.
    static int red(std::uint32_t bgra) { return static_cast<int>((bgra >> 16) & 0xFF); }

    // Called from a test's SetUp, after GpuFixture::SetUp.
    void start_renderer(std::uint32_t target_size, const Rendering& rendering) {
        size = target_size;
        render_state = std::make_unique<RenderState>(*device);
        renderer = std::make_unique<SceneRenderer>(*device, rendering, scene.settings,
                                                   SceneRendererOptions{.width = size, .height = size});
        target = colour_target(size, size);
    }
    void TearDown() override {
        // The handle is not valid if start_renderer never ran. Renderer and render state are
        // released while the device is still there, so the base TearDown comes last.
        if (target.valid()) device->destroy(target);
        renderer.reset();
        render_state.reset();
        GpuFixture::TearDown();
    }

    void add_grey_node(const std::string& name, MeshResource geometry) {
        NodeItem node = Node::create(name);
        ComponentItem mesh = ComponentItem::make_as<Mesh>(name + " mesh");
        component::as<Mesh>(*mesh.write())->mesh_resource =
            RefOrValue<MeshResourceItem>::value(MeshResourceItem::make(std::move(geometry)));
        ComponentItem material = ComponentItem::make_as<Material>(name + " grey");
        {
            auto m = material.write();
            auto* grey = component::as<Material>(*m);
            grey->data.base_color = {0.8f, 0.8f, 0.8f};
            grey->data.roughness = 1.0f;
            grey->data.blend_mode = BlendMode::Opaque;
        }
        {
            // The braces end this write access before the node is written to again below.
            auto n = node.write();
            n->add_component(mesh);
            n->add_component(material);
        }
        node.write()->add_instance(Instance::create_empty("self", node));
        scene.add_node(node);
    }

    // Updates and draws every camera in play, keeping their statistics.
    image::ReadbackImage draw(const Rendering& rendering) {
        // The order matters: this update yields the draw lists whose materials the render state
        // takes in, and render_camera uses both.
        renderer->update(scene, rendering);
        Scene* scenes[] = {&scene};
        render_state->update(stores, scenes, renderer->draw_lists().materials);
        // Replaced by each draw, so it holds the statistics of the latest one only.
        stats = renderer->render_camera({target, {}, size, size}, scene, *render_state, 3);
        return device->read_texture(target);
    }

    // Side of the square target in pixels; start_renderer overwrites the default.
    std::uint32_t size = 64;
    ResourceStores stores;
    Scene scene{"lit"};
    std::unique_ptr<RenderState> render_state;
    std::unique_ptr<SceneRenderer> renderer;
    gpu::TextureHandle target;
    std::vector<CameraStats> stats;
};

}  // namespace tavik::testing
