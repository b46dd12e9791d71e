/*
 * Lets a test run scene code without the real subsystems and read back, as strings in call order,
 * what that code asked for. The component fakes build on one small base and add the role
 * interfaces through which the scene finds a mesh or a sound, while the controllers and the
 * physics world implement their interfaces directly. Log pointers are borrowed: the test owns the
 * log and must keep it alive longer than the fakes that write to it. Public fields and the
 * on_update hooks let a test steer an answer or change the scene in the middle of a call.
 */
#pragma once
// Recording stand-ins for what the scene lifecycle drives but other
// subsystems build: scene and camera controllers, the physics world, the Mesh
// and Sound components. Each writes what it was asked into a shared log.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtx/intersect.hpp>

#include "helper/hash.hpp"
#include "state/scene/camera_controller/camera_controller.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/common/id_manager.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/scene_roles.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/scene_controller.hpp"

namespace tavik::testing {

using Log = std::vector<std::string>;

// A texture with a content hash derived from its name.
inline TextureItem make_texture(const std::string& name) {
    // The hash depends on the name alone, so two textures made with one name share their hash,
    // while the id is drawn anew on each call.
    Texture texture;
    texture.name = name;
    texture.id = id_manager::next_id(id_manager::IdKind::Texture);
    texture.hash = hash::xxh3_128_hex(name);
    return TextureItem::make(std::move(texture));
}

// Holds the component base and the tag that the fakes below share. The base is protected so that a
// subclass can put its own name into its log lines.
class FakeComponent : public Component {
public:
    explicit FakeComponent(std::string name) : base_(ComponentBase::create(std::move(name), "Fake", "F")) {}
    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return "Fake"; }

protected:
    ComponentBase base_;
};

// Logs "component <name>" on every update it is given.
class LoggingComponent final : public FakeComponent {
public:
    LoggingComponent(std::string name, Log* log) : FakeComponent(std::move(name)), log(log) {}
    // The run mode goes into the line as a number, so a test can tell which mode an update ran in
    // as well as that it ran. The log is used without a null check.
    void update(const NodeItem&, UpdateContext& context) override {
        log->push_back("component " + base_.name + " mode " + std::to_string(context.run_mode));
    }
    bool on_node_removed(const NodeItem& removed) override {
        log->push_back("component " + base_.name + " heard removal of " + removed.read()->name);
        return false;
    }
    Log* log;
};

// A mesh of triangles in its own space, hit through GLM's ray-triangle test.
class FakeMesh final : public FakeComponent,
                       public MeshRole,
                       public MeshResourceRole,
                       public MeshPickRole,
                       public MeshSkinRole {
public:
    // Each three corners in a row form one triangle, with nothing shared between triangles. The
    // log may be null, in which case the mesh still answers but records nothing.
    explicit FakeMesh(std::vector<glm::vec3> triangle_corners = {}, Log* log = nullptr)
        : FakeComponent("mesh"), corners(std::move(triangle_corners)), log(log) {}

    // The box is worked out from the corners on every call, so a test may replace the corners
    // later and the next call answers with the new box.
    std::optional<BoundingBox> own_box() const override { return local_bounds(); }
    std::optional<BoundingSphere> own_sphere() const override { return std::nullopt; }
    float bounds_scale() const override { return 1.0f; }
    std::optional<BoundingBox> data_box() const override { return std::nullopt; }

    RefOrValue<MeshResourceItem>& mesh_resource_link() override { return resource; }
    const RefOrValue<MeshResourceItem>& mesh_resource_link() const override { return resource; }
    BoundingBox local_bounds() const override {
        // The box starts inside out, so the first corner sets both ends. The two triangles of a
        // square of side 2 give (-1, -1, 0) to (1, 1, 0). Without corners the box stays inside
        // out, with min above max.
        BoundingBox box{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
        for (const auto& c : corners) {
            box.min = glm::min(box.min, c);
            box.max = glm::max(box.max, c);
        }
        return box;
    }
    void prepare_ray_tests() const override {
        if (log) log->push_back("prepare");
    }
    // The test runs on the local ray, so the distance counts in lengths of local.direction. The
    // world matrix serves only to turn the normal; joints and morph weights are logged as present
    // or absent and do not bend the triangles.
    std::optional<MeshRayHit> raycast(const Ray&, const Ray& local, const glm::mat4& world, const glm::mat4&,
                                      const std::optional<std::vector<glm::mat4>>& joints,
                                      const std::optional<std::vector<float>>& morph, bool two_sided,
                                      bool smooth) const override {
        // Logged ahead of the test itself, so a ray that misses leaves a line too.
        if (log)
            log->push_back(std::string("raycast two_sided=") + (two_sided ? "1" : "0") + " smooth=" +
                           (smooth ? "1" : "0") + " joints=" + (joints ? "1" : "0") + " morph=" + (morph ? "1" : "0"));
        // A forced distance answers before a corner is looked at. Even a ray beside the mesh then
        // hits, so a miss must have been decided by the caller, and the distance may be NaN.
        if (forced_distance) return MeshRayHit{*forced_distance, glm::vec3(0, 0, 1), 0};
        std::optional<MeshRayHit> best;
        // One or two corners left over at the end are ignored. Six corners give the rounds t = 0
        // and t = 3.
        for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
            glm::vec2 bary;
            float distance = 0.0f;
            const glm::vec3 &a = corners[t], &b = corners[t + 1], &c = corners[t + 2];
            // GLM's test also reports triangles behind the origin.
            if (!glm::intersectRayTriangle(local.origin, local.direction, a, b, c, bary, distance) || distance < 0.0f)
                continue;
            // On equal distances the earlier triangle stays, as when a ray meets the edge that two
            // triangles share.
            if (best && best->distance <= distance) continue;
            // The inverse transpose keeps the normal at right angles to the surface under uneven
            // scaling. The corner order picks the side: edges (2, 0, 0) and (2, 2, 0) give (0, 0,
            // 4), which is +z.
            glm::vec3 normal = glm::normalize(glm::mat3(glm::transpose(glm::inverse(world))) * glm::cross(b - a, c - a));
            best = MeshRayHit{distance, normal, static_cast<std::uint32_t>(t / 3)};
        }
        return best;
    }
    bool uses_exact_skin_bounds() const override { return skin_bounds_only; }
    // Only the number of matrices is kept, which tells that the call came and how many joints it
    // carried.
    void update_skin_bounds(const std::vector<glm::mat4>& m) override {
        if (log) log->push_back("skin bounds " + std::to_string(m.size()));
    }
    bool animate_skin(const std::vector<glm::mat4>& m) override {
        if (log) log->push_back("animate skin " + std::to_string(m.size()));
        return true;
    }

    std::vector<glm::vec3> corners;
    std::optional<float> forced_distance;  // every ray hits at this distance
    RefOrValue<MeshResourceItem> resource;
    bool skin_bounds_only = false;
    Log* log;
};

class FakeSound final : public FakeComponent, public SoundRole {
public:
    // An empty source leaves the link as it is by default instead of wrapping an empty handle as a
    // value.
    explicit FakeSound(SoundSourceItem source = {}) : FakeComponent("sound") {
        if (source) link = RefOrValue<SoundSourceItem>::value(std::move(source));
    }
    RefOrValue<SoundSourceItem>& sound_source_link() override { return link; }
    const RefOrValue<SoundSourceItem>& sound_source_link() const override { return link; }
    bool has_player() const override { return player; }
    bool has_queued_audio() const override { return queued; }
    // Updates are counted, not listed, so the list of calls holds nothing but the playback
    // commands.
    void update(const NodeItem&, UpdateContext&) override { ++updates; }
    void play() override { calls.push_back("play"); }
    void stop() override { calls.push_back("stop"); }
    void pause() override { calls.push_back("pause"); }
    // std::to_string writes six decimals, so seeking to 1.5 is recorded as "seek 1.500000".
    void seek(float seconds) override { calls.push_back("seek " + std::to_string(seconds)); }

    std::vector<std::string> calls;
    RefOrValue<SoundSourceItem> link;
    // Both flags start out true, so a test for a sound without a player or without queued audio
    // has to clear them.
    bool player = true;
    bool queued = true;
    int updates = 0;
};

// Logs "<name> <hook>"; `on_update` runs inside its phase update.
class RecordingController final : public SceneController {
public:
    RecordingController(std::string name, ControllerPhase phase, Log* log) : log(log) {
        header.name = std::move(name);
        header.phase = phase;
    }
    const SceneControllerBase& base() const override { return header; }
    std::string_view tag_name() const override { return "RecordingController"; }
    // The line is logged before the hook runs, so whatever the hook sets off appears after it in
    // the log.
    void update(Scene& scene, FrameContext&, float) override {
        log->push_back(header.name + " update");
        if (on_update) on_update(scene);
    }
    void update_after_physics(Scene&, FrameContext&, float) override { log->push_back(header.name + " after"); }
    // The same hook also runs on a mode change; a test that sets it for updates must expect it
    // here too. A change from 1 to 3 is logged as "mode 1->3".
    void run_mode_changed(Scene& scene, std::uint8_t from, std::uint8_t to) override {
        log->push_back(header.name + " mode " + std::to_string(from) + "->" + std::to_string(to));
        if (on_update) on_update(scene);
    }
    // Being asked is logged as well, so a controller that is turned down still leaves a trace.
    // Only run mode 3 gets a yes.
    bool should_update(std::uint8_t run_mode) const override {
        log->push_back(header.name + " asked");
        return run_mode == 3;
    }
    void node_removed(const NodeItem& node) override {
        log->push_back(header.name + " removed " + std::to_string(node.read()->id));
    }
    void scene_cleared() override { log->push_back(header.name + " cleared"); }

    SceneControllerBase header;
    Log* log;
    std::function<void(Scene&)> on_update;
};

class RecordingCameraController final : public CameraController {
public:
    RecordingCameraController(std::string name, Log* log) : log(log) { header.name = std::move(name); }
    const CameraControllerBase& base() const override { return header; }
    CameraControllerBase& base_mut() override { return header; }
    std::string_view tag_name() const override { return "Recording"; }
    // The hook takes the scene by reference, so the scene pointer must not be null once a hook is
    // set.
    bool update_camera(const NodeItem&, Scene* scene, UpdateContext& context, CameraData&, float) override {
        log->push_back("camera " + header.name + " mode " + std::to_string(context.run_mode));
        if (on_update) on_update(*scene);
        return false;
    }
    CameraControllerBase header;
    Log* log;
    std::function<void(Scene&)> on_update;
};

class FakePhysicsWorld final : public PhysicsWorld {
public:
    explicit FakePhysicsWorld(Log* log, bool content = true) : log(log), content(content) {}
    // The new world shares the log and keeps the gravity, but reports no content. Its settings,
    // its on flag and its last step start from their defaults.
    std::unique_ptr<PhysicsWorld> emptied() const override {
        auto fresh = std::make_unique<FakePhysicsWorld>(log, false);
        fresh->gravity = gravity;
        return fresh;
    }
    // Only a change is logged. The world starts off, so a first call with false adds nothing, and
    // two calls with true add a single "physics on".
    void rebuild(bool enabled) override {
        if (enabled != on) log->push_back(std::string("physics ") + (enabled ? "on" : "off"));
        on = enabled;
    }
    const PhysicsWorldSettings& settings() const override { return world_settings; }
    void set_settings(const PhysicsWorldSettings& settings) override { world_settings = settings; }
    void update_settings() override { log->push_back("physics settings"); }
    void add_nodes(const std::vector<NodeItem>& nodes) override {
        log->push_back("physics scan " + std::to_string(nodes.size()));
    }
    void rebuild_sets() override { log->push_back("physics rebuild sets"); }
    std::size_t collider_count() const override { return 0; }
    bool has_content() const override { return content; }
    void sync_from_scene(bool not_playing, bool) override {
        log->push_back(std::string("physics sync from np=") + (not_playing ? "1" : "0"));
    }
    SceneSyncCounts last_sync_counts() const override { return {}; }
    // The step length is kept in last_step, where a test can compare it as a number, and stays out
    // of the log line.
    std::uint64_t step(float seconds, bool not_playing) override {
        log->push_back(std::string("physics step np=") + (not_playing ? "1" : "0"));
        last_step = seconds;
        return 0;
    }
    std::vector<DebugVolume> debug_volumes() const override { return {}; }
    const std::vector<ContactInfo>& contacts() const override { return no_contacts; }
    std::uint64_t sync_to_scene(bool not_playing) override {
        log->push_back(std::string("physics sync to np=") + (not_playing ? "1" : "0"));
        return 0;
    }

    Log* log;
    bool content;
    bool on = false;
    float gravity = -9.81f;
    PhysicsWorldSettings world_settings;
    float last_step = 0.0f;
    // contacts() returns a reference, so the empty list has to live as long as the world does.
    std::vector<ContactInfo> no_contacts;
};

}  // namespace tavik::testing
