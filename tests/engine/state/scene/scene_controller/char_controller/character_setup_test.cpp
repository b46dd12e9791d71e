// Binding a character controller to its model: clips by name, the root joint,
// the capsule from the model's bounds, the orbit camera, and the controller's
// scene-file entry attached to a loaded scene.

#include "state/scene/scene_controller/char_controller/character_controller.hpp"

#include <gtest/gtest.h>

#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "state/scene/camera_controller/target_rotation_controller.hpp"
#include "state/scene/components/animation.hpp"
#include "state/frame_context.hpp"
#include "state/scene/components/animation_blending.hpp"
#include "state/scene/components/joint.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"
#include "state/scene/scene_controller/scene_controller_registry.hpp"

namespace tavik {
namespace {

// Counts the log records whose message contains the part, adding each comparison as 0 or 1. The
// log is not emptied between tests, so callers take the count before the action and compare it
// with the count after.
std::size_t log_count(const std::string& part) {
    std::size_t n = 0;
    for (const auto& record : console_log::snapshot()) n += record.message.find(part) != std::string::npos;
    return n;
}

// Adds to the end of the node's components and returns the handle, so a test can go on using the
// clip it made.
ComponentItem add_clip(const NodeItem& node, const std::string& name) {
    ComponentItem clip = ComponentItem::make_as<Animation>(name);
    node.write()->add_component(clip);
    return clip;
}

// An empty handle becomes a text of its own, so filled and empty slots can be checked in the same
// table.
std::string name_of(const ComponentItem& clip) { return clip ? clip.read()->name() : "(none)"; }

// Returns the new node rather than the parent, so calls can be nested to build a chain downwards.
NodeItem child(const NodeItem& parent, const std::string& name) {
    NodeItem node = Node::create(name);
    Node::add_child(parent, node);
    return node;
}

TEST(CharacterClips, EachClipNameLandsInItsSlot) {
    NodeItem hero = Node::create("hero");
    // The list has near misses on purpose: breath_idle contains idle, and Fall_Land begins like
    // Fall. A pattern that is too loose would put the wrong clip in a slot.
    for (const char* name : {"Idle", "Walk", "Run", "Strafe_Left_Walk", "Strafe_Right_Run", "Turn_Left", "Jump_Start",
                             "Fall", "Fall_Land", "Action_Wave", "Action_Point", "breath_idle"})
        add_clip(hero, name);
    const CharacterClips clips = character_clips::find(hero);
    // A slot without a clip of its own stays empty instead of borrowing a neighbour:
    // Strafe_Right_Run is present, but the right walk slot is still empty, as is the right turn
    // next to Turn_Left.
    const std::vector<std::pair<ComponentItem, std::string>> cases{
        {clips.idle, "Idle"},
        {clips.walk, "Walk"},  // not Strafe_Left_Walk: strafe is excluded
        {clips.run, "Run"},
        {clips.strafe_left_walk, "Strafe_Left_Walk"},
        {clips.strafe_right_run, "Strafe_Right_Run"},
        {clips.strafe_right_walk, "(none)"},
        {clips.turn_left, "Turn_Left"},
        {clips.turn_right, "(none)"},
        {clips.jump, "Jump_Start"},
        {clips.fall, "Fall"},
        {clips.land, "Fall_Land"},
        {clips.crouch, "(none)"},
    };
    for (const auto& [clip, expected] : cases) EXPECT_EQ(name_of(clip), expected);
    // Actions form a list instead of single slots and keep the order in which the clips were
    // added. That order matters because an action is played by its index.
    ASSERT_EQ(clips.actions.size(), 2u);
    EXPECT_EQ(name_of(clips.actions[0]), "Action_Wave");
    EXPECT_EQ(name_of(clips.actions[1]), "Action_Point");
}

TEST(CharacterClips, PatternsAnchorAndIgnoreCase) {
    // The word must open the name: idle_2 matches with its suffix, while breath_idle does not.
    // Case makes no difference.
    const std::vector<std::pair<std::string, bool>> idle{{"idle_2", true}, {"breath_idle", false}, {"IDLE", true}};
    for (const auto& [name, found] : idle) {
        NodeItem hero = Node::create("hero");
        add_clip(hero, name);
        EXPECT_EQ(static_cast<bool>(character_clips::find(hero).idle), found) << name;
    }
    // The bare word is enough for the jump slot; the _Start ending used in the first test is not
    // required.
    NodeItem hero = Node::create("hero");
    add_clip(hero, "JUMP");
    EXPECT_EQ(name_of(character_clips::find(hero).jump), "JUMP");
}

TEST(CharacterClips, TheNodesOwnClipWinsAndADeeperOneBeatsItsParent) {
    NodeItem hero = Node::create("hero");
    NodeItem body = child(hero, "body");
    NodeItem hand = child(body, "hand");
    // The hero has no walk clip yet, so the search must go down the chain hero, body, hand, where
    // the deepest match wins.
    add_clip(body, "walk_body");
    add_clip(hand, "walk_hand");
    EXPECT_EQ(name_of(character_clips::find(hero).walk), "walk_hand");
    // The same search run again now prefers the clip on the node itself, although it was added
    // last and sits highest.
    add_clip(hero, "walk_own");
    EXPECT_EQ(name_of(character_clips::find(hero).walk), "walk_own");
}

TEST(CharacterRootJoint, SeparatorsStartAWordAndPatternsGoInOrder) {
    NodeItem rig = Node::create("rig");
    // The colon counts as a separator, so Hips is found as a word behind the rig's prefix.
    NodeItem hips = child(rig, "Armature:Hips");
    child(hips, "Armature:Spine");
    EXPECT_EQ(CharacterController::find_root_joint(rig).read()->name, "Armature:Hips");

    NodeItem other = Node::create("other");
    // Rig_Spine is the parent here and would be met first on the way down, yet the pelvis is
    // chosen. The order of the patterns counts before the position in the tree.
    child(child(other, "Rig_Spine"), "Rig_Pelvis");
    EXPECT_EQ(CharacterController::find_root_joint(other).read()->name, "Rig_Pelvis");
    // Without a matching name the result is an empty handle, so callers must test it before
    // reading.
    EXPECT_FALSE(CharacterController::find_root_joint(Node::create("bare")));
}

// A character node at the feet with a model box of `size` above it.
NodeItem model(glm::vec3 size) {
    // The box mesh takes half extents, so the size is halved, and the body is raised by half its
    // height to put its underside at y = 0. A height of 1.8 gives a half extent of 0.9 centred at
    // 0.9, spanning 0 to 1.8. The hero gets a mesh first because the helper requires one, and
    // loses it again on the next line.
    NodeItem hero = testing::physics_node("hero", testing::box_mesh({0.1f, 0.1f, 0.1f}), {}, {0, 0, 0});
    // Relies on the mesh being the last component the helper adds; another order there would
    // remove something else.
    hero.write()->components.pop_back();  // the node itself carries no mesh
    testing::physics_node("body", testing::box_mesh(size * 0.5f), {}, {0, size.y * 0.5f, 0}, hero);
    return hero;
}

TEST(CharacterCapsuleFit, TheNarrowerSideAtSetUpTheWiderOnRequest) {
    CharacterController controller;
    controller.record.node = RefOrValue<NodeItem>::value(model({0.6f, 1.8f, 0.3f}));
    // The narrower side is 0.3, giving a radius of 0.15. The half height leaves out the round
    // caps: 0.9 - 0.15 = 0.75. The centre is half the model's height, 0.9.
    ASSERT_TRUE(controller.fit_capsule(false));
    EXPECT_NEAR(controller.record.collision.capsule_radius, 0.15f, 1e-5f);
    EXPECT_NEAR(controller.record.collision.capsule_half_height, 0.75f, 1e-5f);
    EXPECT_NEAR(controller.record.collision.capsule_center_offset, 0.9f, 1e-5f);
    // The wider side is 0.6, so the radius is 0.3 and the half height shrinks to 0.9 - 0.3 = 0.6.
    // The total height stays 1.8.
    ASSERT_TRUE(controller.fit_capsule(true));
    EXPECT_NEAR(controller.record.collision.capsule_radius, 0.3f, 1e-5f);
    EXPECT_NEAR(controller.record.collision.capsule_half_height, 0.6f, 1e-5f);
}

TEST(CharacterCapsuleFit, AModelWithoutRoomForACapsuleKeepsTheCapsule) {
    // Too low for any radius: the bounds of the radius would cross.
    for (const glm::vec3 size : {glm::vec3(0.5f, 0.03f, 0.5f), glm::vec3(0.5f, 0.0f, 0.5f)}) {
        CharacterController controller;
        controller.record.node = RefOrValue<NodeItem>::value(model(size));
        // A copy, since the fit works on the controller's own record and a failed one must leave
        // these values as they were.
        const CharCollisionSettings before = controller.record.collision;
        const std::size_t warnings = log_count("keeping the capsule");
        EXPECT_FALSE(controller.fit_capsule(true));
        EXPECT_EQ(controller.record.collision.capsule_radius, before.capsule_radius);
        EXPECT_EQ(controller.record.collision.capsule_half_height, before.capsule_half_height);
        // Exactly one more warning per failed fit, counted against the number taken before the
        // call.
        EXPECT_EQ(log_count("keeping the capsule"), warnings + 1);
    }
}

TEST(CharacterCapsule, AShortenedCapsuleKeepsItsBottomAtTheFeet) {
    CharCollisionSettings s;  // radius 0.3, half height 0.5, centre 0.8
    struct Case {
        std::optional<float> factor;
        CapsuleDimensions expected;
    };
    // The factor scales the total height of 1.6, while the radius stays as long as it fits. At 0.5
    // the height is 0.8, so the centre is 0.4 and the half height 0.4 - 0.3 = 0.1. At 0.05 the
    // factor is raised to 0.1: the height is 0.16, the straight part vanishes and the radius
    // shrinks to 0.08. No factor leaves the capsule unchanged.
    for (const Case& c : std::vector<Case>{{std::nullopt, {0.8f, 0.5f, 0.3f}},
                                           {0.5f, {0.4f, 0.1f, 0.3f}},
                                           {0.65f, {0.52f, 0.22f, 0.3f}},
                                           {0.05f, {0.08f, 0.0f, 0.08f}}}) {  // at least a tenth
        const CapsuleDimensions got = capsule_at(s, c.factor);
        EXPECT_NEAR(got.center, c.expected.center, 1e-5f);
        EXPECT_NEAR(got.half_height, c.expected.half_height, 1e-5f);
        EXPECT_NEAR(got.radius, c.expected.radius, 1e-5f);
        // The rule that holds for every case: centre minus half height minus radius is zero, so
        // crouching or rolling never lifts the capsule off the ground or sinks it.
        EXPECT_NEAR(got.center - got.half_height - got.radius, 0.0f, 1e-5f);
    }
}

// A scene ready for setup, with one character that has an Idle and a Walk clip and two cameras.
// Tests rely on the camera order: index 0 is the internal one and index 1 is main.
struct SetUpScene {
    Scene scene{"s"};
    NodeItem hero = testing::physics_node("hero", testing::box_mesh({0.3f, 0.9f, 0.15f}), {}, {0, 0, 0});
    SetUpScene() {
        scene.add_node(hero);
        Camera internal("editor");
        // This tag is what makes setup pass over the camera when no camera name is given, although
        // it comes first in the list.
        internal.tags["__internal_editor"] = {};
        scene.cameras.push_back(std::move(internal));
        scene.cameras.push_back(Camera("main"));
        add_clip(hero, "Idle");
        add_clip(hero, "Walk");
    }
};

TEST(CharacterSetUp, BindsNodeCameraClipsAndComponentsOnceEvenWhenRunTwice) {
    SetUpScene s;
    CharacterController controller;
    // Setup can be asked for again on a character that is already bound. The second run must reuse
    // the components it finds, so the counts below stay at one.
    for (int run = 0; run < 2; ++run) {
        // An empty camera name lets setup choose, and the choice is written back to the record.
        ASSERT_TRUE(controller.setup(s.scene, "hero", "").ok());
        EXPECT_EQ(controller.record.cam_name, "main") << "the internal camera is skipped";
        EXPECT_TRUE(controller.record.node.resolved().same(s.hero));
        const Camera& camera = s.scene.cameras[1];
        EXPECT_TRUE(camera.node.resolved().same(s.hero));
        // Setup gives the camera an orbit controller. The cast yields null for any other kind,
        // hence the assertion before its values are read.
        const auto* orbit = dynamic_cast<const TargetRotationController*>(camera.controller.get());
        ASSERT_NE(orbit, nullptr);
        EXPECT_FLOAT_EQ(orbit->data.radius, 6.0f);
        EXPECT_FLOAT_EQ(orbit->lateral_offset, -0.5f);
        EXPECT_TRUE(orbit->collision_check);
        EXPECT_FALSE(orbit->use_bbox_center);
        EXPECT_EQ(component::find_all<AnimationBlending>(s.hero.read()->components).size(), 1u);
        EXPECT_EQ(component::find_all<Transformation>(s.hero.read()->components).size(), 1u);
        EXPECT_TRUE(s.scene.cameras[0].node.is_none());
    }
    // The blending stands before the clips, although they were on the node first, so setup inserts
    // it at the front instead of appending it.
    EXPECT_TRUE(component::is<AnimationBlending>(s.hero.read()->components.front()));
    // The hero has no children, so the set holds just its own id.
    EXPECT_EQ(controller.own_node_ids, (std::set<std::uint32_t>{s.hero.read()->id}));
    // The capsule is measured during setup from the narrower side: the box's half extents are 0.3
    // and 0.15, which gives 0.15.
    EXPECT_NEAR(controller.record.collision.capsule_radius, 0.15f, 1e-5f);
    const auto* idle = component::as<Animation>(*controller.clips.idle.read());
    // Setup leaves the character idling at full weight, with the walk clip not started.
    EXPECT_TRUE(idle->is_running());
    EXPECT_FLOAT_EQ(idle->weight, 1.0f);
    EXPECT_FALSE(component::as<Animation>(*controller.clips.walk.read())->is_running());
}

// The orbit's bounds skip what a joint holds (a sword in the hand, far out)
// but keep the skeleton and the meshes beside it; the blending keeps the root joint.
TEST(CharacterSetUp, TheOrbitsBoundsSkipWhatTheJointsHoldAndTheBlendingKeepsTheRootJoint) {
    Scene scene("s");
    NodeItem hero = testing::physics_node("hero", testing::box_mesh({0.1f, 0.1f, 0.1f}), {}, {0, 0, 0});
    NodeItem body = testing::physics_node("body", testing::box_mesh({0.3f, 0.9f, 0.15f}), {}, {0, 0.9f, 0}, hero);
    NodeItem hips = testing::physics_node("Armature:Hips", testing::box_mesh(glm::vec3(0.1f)), {}, {0, 1, 0}, hero);
    NodeItem hand = testing::physics_node("Hand", testing::box_mesh(glm::vec3(0.05f)), {}, {0.5f, 0.2f, 0}, hips);
    // Hangs from the hand but is no joint itself. If it counted, the box would reach past x = 20
    // and its centre would land near x = 10, far from the limit of 1 checked below.
    NodeItem sword = testing::physics_node("sword", testing::box_mesh(glm::vec3(0.2f)), {}, {20, 0, 0}, hand);
    // Just these two become joints. Body and sword are both plain nodes, so the filter can tell
    // them apart solely by what they hang from.
    for (const NodeItem& joint : {hips, hand}) joint.write()->add_component(ComponentItem::make_as<Joint>("joint"));
    add_clip(hero, "idle");
    scene.add_node(hero);
    scene.cameras.push_back(Camera("main"));
    CharacterController controller;
    ASSERT_TRUE(controller.setup(scene, "hero", "").ok());

    auto* orbit = dynamic_cast<TargetRotationController*>(scene.cameras[0].controller.get());
    ASSERT_NE(orbit, nullptr);
    ASSERT_NE(orbit->bounds_filter, nullptr);
    const NodeFilter& filter = *orbit->bounds_filter;
    EXPECT_TRUE(filter(body)) << "no joint, under a node without one";
    EXPECT_TRUE(filter(hips));
    EXPECT_TRUE(filter(hand));
    EXPECT_FALSE(filter(sword)) << "no joint, under a joint";
    // Setup leaves this off, so it is switched on here to make the pivot use the filtered bounds.
    // The zero offset keeps the orbit's own shift out of the result.
    orbit->use_bbox_center = true;
    orbit->data.offset = glm::vec3(0.0f);
    const glm::vec3 centre = orbit->pivot(hero);
    EXPECT_LT(centre.x, 1.0f) << "the sword twenty metres out is not in the bounds";
    EXPECT_GT(centre.y, 0.5f) << "the body is";

    const ComponentItem blending = component::find_first<AnimationBlending>(hero.read()->components);
    ASSERT_TRUE(blending);
    // The blending's reference to the root joint has to be locked before use. It must lead to the
    // node found by its name, Armature:Hips.
    EXPECT_TRUE(component::as<AnimationBlending>(*blending.read())->root_joint.lock().same(hips));
}

// What the inspector's "Run Auto Setup" asks: the eye and follow heights come
// from the skeleton whatever the capsule's own automatic setting says.
TEST(CharacterSetUp, EyeAndFollowHeightsComeFromTheHeadAlsoWithAFixedCapsule) {
    SetUpScene s;
    NodeItem head = child(s.hero, "head");
    // The head's height of 1.7 is the one value the eye offset can be checked against; the default
    // is 1.6, so an untouched record would fail.
    head.write()->add_component(ComponentItem::make_as<Transformation>("Transformation", glm::vec3(0.0f, 1.7f, 0.0f),
                                                                       glm::vec3(0.0f), glm::vec3(1.0f)));
    CharacterController controller;
    controller.record.collision.capsule_auto = false;
    const float radius = controller.record.collision.capsule_radius;
    // Passes copies of the strings because setup writes to the record they come from. The
    // assignment inside the argument also gives the record its node name before the call.
    ASSERT_TRUE(controller.setup(s.scene, std::string(controller.record.node_name = "hero"),
                                 std::string(controller.record.cam_name))
                    .ok());
    FrameContext frame;
    // The heights are checked after one update, not straight after setup.
    controller.update(s.scene, frame, 1.0f);
    EXPECT_NEAR(controller.record.camera.eye_offset, 1.7f, 1e-4f);
    // The follow height takes the eye height, replacing its default of 1.0.
    EXPECT_FLOAT_EQ(controller.record.camera.follow_offset, controller.record.camera.eye_offset);
    EXPECT_FLOAT_EQ(controller.record.collision.capsule_radius, radius) << "the capsule is the record's";
}

TEST(CharacterClipPlayer, CrossFadesIntoAClipOrOutOfAllAndStartsOneAloneAtFullWeight) {
    SetUpScene s;
    CharacterController controller;
    ASSERT_TRUE(controller.setup(s.scene, "hero", "").ok());
    // Set after setup to show that the blending takes the speed from the record when a clip is
    // played.
    controller.record.fade_speed = 0.25f;
    auto fade = [&] { return component::as<AnimationBlending>(*controller.blending.read()); };
    auto animation = [](const ComponentItem& clip) { return component::as<Animation>(*clip.read()); };

    // Blending is left at its default, so this is a cross-fade: the target is the walk clip's id
    // and the empty source stands for whatever is playing. Idle has to keep running while its
    // weight goes down.
    controller.play_clip(CharClipKind::Walk, 0, ClipPlay{.looped = false, .reversed = true, .speed = 0.5f});
    EXPECT_EQ(fade()->to, controller.clips.walk.read()->id());
    EXPECT_FALSE(fade()->from) << "out of every clip that plays";
    EXPECT_FLOAT_EQ(fade()->speed, 0.25f);
    EXPECT_TRUE(animation(controller.clips.idle)->is_running()) << "fading, not stopped";
    EXPECT_TRUE(animation(controller.clips.walk)->is_running());
    EXPECT_TRUE(animation(controller.clips.walk)->reverse);
    EXPECT_FALSE(animation(controller.clips.walk)->looped);
    EXPECT_FLOAT_EQ(animation(controller.clips.walk)->speed, 0.5f);

    controller.play_clip(CharClipKind::None, 0, ClipPlay{});
    EXPECT_FALSE(fade()->to) << "no clip: everything fades out";

    // Without blending there is no fade: the other clips stop at once and this one starts at full
    // weight. The weight has to be set, since the fades before may have left it lower.
    controller.play_clip(CharClipKind::Idle, 0, ClipPlay{.blend = false});
    EXPECT_FALSE(animation(controller.clips.walk)->is_running());
    EXPECT_TRUE(animation(controller.clips.idle)->is_running());
    EXPECT_FLOAT_EQ(animation(controller.clips.idle)->weight, 1.0f);

    // An action beyond the list chooses nothing.
    controller.play_clip(CharClipKind::Action, 3, ClipPlay{.blend = false});
    EXPECT_FALSE(animation(controller.clips.idle)->is_running());
}

TEST(CharacterSetUp, RemovingTheNodeOrAnAncestorLetsGoOfIt) {
    SetUpScene s;
    NodeItem holder = Node::create("holder");
    Node::add_child(holder, s.hero);
    // The character's own node and the holder above it must have the same effect, since removing
    // an ancestor takes the character along. Each case gets a new controller because the first
    // removal empties the record.
    for (const NodeItem& removed : {s.hero, holder}) {
        CharacterController controller;
        controller.record.node = RefOrValue<NodeItem>::value(s.hero);
        // An unrelated node must leave the reference alone.
        controller.node_removed(Node::create("other"));
        EXPECT_TRUE(controller.record.node.is_value());
        controller.node_removed(removed);
        EXPECT_TRUE(controller.record.node.is_none());
    }
}

TEST(CharacterSetUp, AMissingNodeOrCameraChangesNothing) {
    SetUpScene s;
    CharacterController controller;
    controller.record.node_name = "kept";
    EXPECT_EQ(controller.setup(s.scene, "nobody", "").error().message(), "auto setup failed - node not found");
    // The node exists here and just the camera is missing. Both have to be found before anything
    // is written, otherwise the record would be left half bound.
    EXPECT_EQ(controller.setup(s.scene, "hero", "nocam").error().message(), "auto setup failed - camera not found");
    EXPECT_EQ(controller.record.node_name, "kept");
    EXPECT_TRUE(controller.record.node.is_none());
    EXPECT_EQ(s.scene.cameras[1].controller, nullptr);
}

TEST(CharacterSceneEntry, AttachResolvesTheUuidAndKeepsTheStoredValues) {
    SetUpScene s;
    const std::string uuid = s.hero.read()->uuid;
    // Starts from a complete default entry and changes a few keys, so the required ones are
    // present.
    json::Value entry = character_json::write(CharacterControllerRecord{});
    json::Object& object = *entry.as_object();
    object.set("node_name", "hero");
    object.set("node", uuid);
    object.set("control_mode", "Tank");
    // Together with Tank this older flag selects another control mode: once attached, the
    // controller has CharacterRelativeChaseCam.
    object.set("rotation_follow", true);
    object.find("collision")->as_object()->set("capsule_radius", 0.25);
    auto read = scene_controller_json::read_scene_controller(entry);
    ASSERT_TRUE(read.ok()) << read.error().message();
    // The reader returns the base type, so the cast also checks the kind; a different controller
    // would throw here.
    auto& controller = dynamic_cast<CharacterController&>(**read);
    // The stored uuid is resolved against these loaded nodes. Until attach runs, the record holds
    // no more than the id.
    const std::vector<NodeItem> loaded{s.hero};
    ControllerAttachContext context{s.scene, loaded};
    controller.attach(context);
    EXPECT_TRUE(controller.record.node.resolved().same(s.hero));
    EXPECT_EQ(controller.record.control_mode, CharControlMode::CharacterRelativeChaseCam);
    EXPECT_FLOAT_EQ(controller.record.collision.capsule_radius, 0.25f) << "the file wins over the measured 0.15";
    EXPECT_FALSE(controller.movement.pending_setup);
    // Saving again stores the converted mode and leaves the old flag out, so the conversion is not
    // repeated on the next load.
    const json::Value written = *scene_controller_json::write_scene_controller(controller);
    EXPECT_EQ(*written.as_object()->find("node")->as_string(), uuid);
    EXPECT_FALSE(written.as_object()->contains("rotation_follow"));
    EXPECT_EQ(*written.as_object()->find("control_mode")->as_string(), "CharacterRelativeChaseCam");
}

TEST(CharacterSceneEntry, AnUnknownUuidFallsBackToTheName) {
    SetUpScene s;
    CharacterController controller;
    controller.record.node_name = "hero";
    // The id matches no loaded node, while the name set above does, so attach has to take the
    // second way.
    controller.record.node = RefOrValue<NodeItem>::id("no-such-node");
    const std::size_t before = log_count("node with id no-such-node not found, falling back to the name");
    const std::vector<NodeItem> loaded{s.hero};
    ControllerAttachContext context{s.scene, loaded};
    controller.attach(context);
    // The fallback is reported once, with the missing id in the message, so a broken reference
    // shows up in the log.
    EXPECT_EQ(log_count("node with id no-such-node not found, falling back to the name"), before + 1);
    EXPECT_TRUE(controller.record.node.resolved().same(s.hero));
}

TEST(CharacterKind, IsInTheMenuBeforeTheVehicle) {
    const auto entries = SceneControllerFamily::menu_entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].display_name, "Character Controller");
    // Building goes by the display name shown in the menu. The tag name is a separate text without
    // the space, the same one the stored form has as its type.
    std::unique_ptr<SceneController> made = SceneControllerFamily::build("Character Controller");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tag_name(), "CharacterController");
    EXPECT_EQ(made->base().name, "Character Controller");
}

}  // namespace
}  // namespace tavik
