// The level objects' particles at their cap: twelve spark generators of
// mixed kinds (sparks, snow, water, sand, popcorn and smoke, half of them
// colliding) over a static floor keep the shared 1,024-particle cap full.
// Each timed frame is what the game's update runs for them: the emitters'
// step, then the particle step (gravity, drag, a ray per colliding
// particle) and the refresh of every particle's camera-facing instance.
// Goal: at most a tenth of a 60 Hz frame (1.67 ms).

#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/extras_keys.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "helper/console_log.hpp"
#include "interface/engine.hpp"
#include "objects/emitters.hpp"
#include "objects/particles/particles.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene.hpp"
#include "state/state.hpp"

namespace {

using namespace tavik_quil;

constexpr float frame_time = 1.0f / 60.0f;
constexpr int warm_up_frames = 180;  // three seconds: the longest lives reach the cap

tavik::NodeItem spark_generator(int index, std::int64_t kind) {
    tavik::NodeItem node = tavik::Node::create("generator " + std::to_string(index));
    const float x = static_cast<float>(index % 4) * 3.0f - 4.5f;
    const float z = static_cast<float>(index / 4) * 3.0f - 3.0f;
    // Turned back by a quarter turn about x: the node's back axis points up.
    node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", glm::vec3(x, 1.0f, z), glm::vec3(1.5707964f, 0.0f, 0.0f), glm::vec3(1.0f)));
    auto n = node.write();
    n->tags[dravon_extras::object] = tavik::TagData{};
    const auto put = [&](const char* key, std::int64_t value) {
        n->extras.insert(key, tavik::ExtraEntry{value, tavik::Origin::Asset});
    };
    put(dravon_extras::object_type, 16);
    put("dravon_param_type", kind);
    put("dravon_param_frequency", 1000);  // 200 particles a second each
    put("dravon_param_av_speed", 30);
    put("dravon_param_var_speed", 15);
    return node;
}

void TwelveEmittersAtTheParticleCap(benchmark::State& bench) {
    tavik::console_log::set_console_enabled(false);
    auto state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine(state);
    std::uint32_t scene_id = 0;
    {
        auto s = state.write();
        tavik::Scene& scene = s->add_scene("garden");
        scene.active = true;
        scene_id = scene.id;
        scene.physics_world->set_settings(tavik::testing::without_ground());
        tavik::Camera camera("main");
        tavik::camera::set_eye_and_dir(camera.data, {0.0f, 3.0f, 10.0f}, {0.0f, -0.3f, -1.0f});
        scene.cameras.push_back(std::move(camera));
        tavik::NodeItem floor = tavik::testing::physics_node(
            "floor", tavik::testing::box_mesh({20.0f, 0.5f, 20.0f}),
            tavik::testing::static_body(tavik::ColliderShape::Box), {0.0f, -0.5f, 0.0f});
        scene.add_node(floor);
        scene.physics_world->add_nodes({floor});
        const std::int64_t kinds[] = {0, 2, 8, 11, 5, 3, 1, 7, 10, 14, 19, 26};
        for (int i = 0; i < 12; ++i) scene.add_node(spark_generator(i, kinds[i]));
    }
    emitters::Emitters emitters;
    particles::Particles particles;
    emitters.scene_loaded(engine, scene_id);
    for (int i = 0; i < warm_up_frames; ++i) {
        emitters.update(engine, particles, frame_time);
        particles.update(engine, frame_time);
    }

    std::size_t live = 0;
    std::int64_t frames = 0;
    for (auto _ : bench) {
        emitters.update(engine, particles, frame_time);
        particles.update(engine, frame_time);
        live += particles.live_count();
        ++frames;
    }
    bench.counters["live_particles"] = static_cast<double>(live) / static_cast<double>(frames);
    tavik::console_log::set_console_enabled(true);
}
BENCHMARK(TwelveEmittersAtTheParticleCap)->Unit(benchmark::kMillisecond);

}  // namespace
