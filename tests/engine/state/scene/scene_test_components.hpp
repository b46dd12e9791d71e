/*
 * Answers the calls of the role interfaces from public fields that a test sets beforehand, with no
 * calculation behind them. TestComponent supplies the shared identity part, and the joint, mesh
 * and animation classes add one role each. Recorder writes its name into a log owned by the test,
 * from which the order of updates can be read.
 */
#pragma once
// Small component types for the scene graph tests: they play the roles that
// the real Joint, Mesh and Animation types fill.

#include <functional>
#include <string>
#include <vector>

#include "state/scene/components/alpha.hpp"
#include "state/scene/components/component.hpp"
#include "state/scene/components/component_roles.hpp"
#include "state/scene/node.hpp"

namespace tavik::testing {

// Self serves to give every derived class a base type of its own. All of them report the tag Test,
// so they are told apart by type or by name.
template <typename Self>
class TestComponent : public Component {
public:
    explicit TestComponent(std::string name) : base_(ComponentBase::create(std::move(name), "Test", "T")) {}
    const ComponentBase& base() const override { return base_; }
    ComponentBase& base_mut() override { return base_; }
    std::string_view tag_name() const override { return "Test"; }

protected:
    ComponentBase base_;
};

// An update context of a running world (run mode 1).
inline UpdateContext running() {
    UpdateContext context;
    context.run_mode = 1;
    return context;
}

// The inheritance flag is set through the component after it is made; the write handle ends with
// that statement, before the item is returned.
inline ComponentItem make_alpha(float value, bool inherit) {
    auto item = ComponentItem::make_as<Alpha>("alpha", value);
    component::as<Alpha>(*item.write())->data.alpha_inheritance = inherit;
    return item;
}

// A joint whose animated local matrix is `animated` and stored one `stored`.
class TestJoint final : public TestComponent<TestJoint>, public JointRole {
public:
    TestJoint(glm::mat4 stored, glm::mat4 animated, glm::mat4 inverse_bind)
        : TestComponent("joint"), stored(stored), animated(animated), inverse_bind(inverse_bind) {}
    // Ignores its argument. Giving stored and animated different values shows which of the two a
    // caller used.
    glm::mat4 evaluate_layers(const glm::mat4&) const override { return animated; }
    glm::mat4 local_matrix() const override { return stored; }
    glm::mat4 inverse_bind_matrix() const override { return inverse_bind; }
    bool joint_changed() const override { return changed; }
    void clear_joint_changed() override { changed = false; }
    bool starts_model_root_chain() const override { return starts_chain; }
    glm::mat4 stored, animated, inverse_bind;
    bool changed = false;
    bool starts_chain = false;
};

class TestMesh final : public TestComponent<TestMesh>, public MeshRole {
public:
    TestMesh() : TestComponent("mesh") {}
    std::optional<BoundingBox> own_box() const override { return own; }
    std::optional<BoundingSphere> own_sphere() const override { return sphere; }
    float bounds_scale() const override { return scale; }
    std::optional<BoundingBox> data_box() const override { return data; }
    // These and the sphere are empty until a test fills them, so a mesh starts without any bounds.
    std::optional<BoundingBox> own, data;
    std::optional<BoundingSphere> sphere;
    float scale = 1.0f;
};

class TestAnimation final : public TestComponent<TestAnimation>, public AnimationRole {
public:
    explicit TestAnimation(std::string name) : TestComponent(std::move(name)) {}
    void play() override { playing = true; }
    void stop() override { playing = false; }
    bool playing = false;
};

// Records its updates into a shared log and runs an optional action on its node.
class Recorder final : public TestComponent<Recorder> {
public:
    using Action = std::function<void(Recorder& self, const NodeItem& node)>;
    Recorder(std::string name, std::vector<std::string>* log, Action action = {})
        : TestComponent(std::move(name)), log(log), action(std::move(action)) {}
    // The name is logged before the action runs, so entries made by the action come after it.
    void update(const NodeItem& node, UpdateContext&) override {
        log->push_back(base_.name);
        if (action) action(*this, node);
    }
    // Logs and acts just as update does; the instance is not passed on, so the log does not tell
    // the two apart.
    void update_instance(const NodeItem& node, const InstanceItem&, UpdateContext&) override {
        log->push_back(base_.name);
        if (action) action(*this, node);
    }
    bool on_node_removed(const NodeItem& removed) override {
        log->push_back(base_.name + " heard removal of " + std::to_string(removed.read()->id));
        return false;
    }
    std::vector<std::string>* log;
    Action action;
};

}  // namespace tavik::testing
