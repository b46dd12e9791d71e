/*
 * Reads settings records from JSON text, writes them back and puts rendering settings into force
 * under GPU limits. Most cases go through `read`, which hands back a `Result`, and `expect_error`,
 * which looks for a telling part of the error message. The records differ in strictness: some
 * accept an empty object or array, while others insist on certain fields in either form. The
 * writing tests pin the exact text, because member order is also the order in which the array form
 * assigns its elements.
 */
#include <string>

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "helper/json/codec.hpp"
#include "helper/json/write.hpp"
#include "state/project/object_options.hpp"
#include "state/project/physics_settings.hpp"
#include "state/project/rendering.hpp"
#include "state/project/scene_settings.hpp"

namespace tavik {
namespace {

template <typename T>
Result<T> read(std::string_view text) {
    return json::parse_as<T>(text);
}

// `part` is matched as a substring, so a case pins the telling words and not the whole message.
// The ASSERT ends only this helper on an unexpected success, which keeps `error()` from being
// called on a good result; the calling test then carries on.
template <typename T>
void expect_error(std::string_view text, std::string_view part) {
    auto record = read<T>(text);
    ASSERT_FALSE(record) << text;
    EXPECT_NE(record.error().message().find(part), std::string::npos) << record.error().message();
}

TEST(RenderingRecord, ReadsDefaultsFormsAndFailures) {
    // No field of this record is required, so an empty object and an empty array both give the
    // defaults.
    EXPECT_EQ(*read<Rendering>("{}"), Rendering{});
    EXPECT_EQ(*read<Rendering>("[]"), Rendering{});
    // Covers the lenient side of reading: a variant may be an object with a null payload, null
    // clears an optional, and the unknown key `other` is skipped. An `msaa` of 0 is also accepted
    // here; fitting it to the adapter happens later.
    auto r = read<Rendering>(R"({"present_mode": {"VSyncOff": null}, "msaa": 0, "max_texture_resolution": null,
                                 "other": {"x": [1]}, "fog_color": [1, 1, 0]})");
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(r->present_mode, PresentModeSetting::VSyncOff);
    EXPECT_FALSE(r->max_texture_resolution);
    EXPECT_EQ(r->fog_color, glm::vec3(1, 1, 0));
    // Array elements fill fields by position: clear colour, present mode, then msaa. The fields
    // after the third keep their defaults.
    EXPECT_EQ(read<Rendering>(R"([[1, 0, 0], "FastVSync", 2])")->msaa, 2u);

    // 4.0 is refused for its type even though it is a whole number, while -1 is an integer but
    // outside the unsigned range, hence the different message.
    expect_error<Rendering>(R"({"msaa": 4.0})", "invalid type");
    expect_error<Rendering>(R"({"msaa": -1})", "invalid value");
    expect_error<Rendering>(R"({"present_mode": "vsync"})", "unknown variant `vsync`");
    expect_error<Rendering>(R"({"fog_color": [1, 1]})", "invalid length 2");
    expect_error<Rendering>(R"({"fog_color": [1, 1, 1, 1]})", "invalid length");
    expect_error<Rendering>("5", "expected struct Rendering");
    // Turning the written object into an array of its values gives a full positional record
    // without a hard-coded field count, so the test still holds when a field is added. One more
    // element must then be refused.
    const json::Value written = json::to_value(Rendering{});
    json::Array longer;
    for (const auto& member : *written.as_object()) longer.push_back(member.value);
    EXPECT_TRUE(json::read<Rendering>(json::Value(longer)));
    longer.emplace_back(true);
    auto too_long = json::read<Rendering>(json::Value(longer));
    ASSERT_FALSE(too_long);
    EXPECT_NE(too_long.error().message().find("fewer elements"), std::string::npos) << too_long.error().message();
}

struct SampleCase {
    std::uint32_t requested;
    std::uint32_t max_samples;
    std::uint32_t applied;
};

TEST(RenderingRecord, SampleCountIsAPowerOfTwoWithinTheAdapter) {
    // The request is capped by the adapter and rounded down to a power of two, never below 1. For
    // example, 6 on an adapter allowing 3 is capped to 3 and becomes 2, and 16 on one reporting 0
    // still gives 1.
    const SampleCase cases[] = {
        {0, 8, 1}, {1, 8, 1}, {3, 8, 2}, {5, 8, 4}, {7, 8, 4}, {8, 8, 8}, {16, 4, 4}, {16, 0, 1}, {6, 3, 2}, {8, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(supported_sample_count(c.requested, c.max_samples), c.applied)
            << c.requested << " on an adapter allowing " << c.max_samples;
    }
}

TEST(RenderingRecord, ApplyKeepsLimitsAndMarksOnlyChanges) {
    RenderingInForce in_force;
    const GpuLimits limits{.max_samples = 4, .max_texture_dimension_2d = 4096};
    in_force.apply(Rendering{}, limits);
    // The default asks for 8 samples and the adapter allows 4. The flag below is set because 4
    // differs from what was in force, while the other defaults checked bring no change.
    EXPECT_EQ(in_force.values.msaa, 4u);
    EXPECT_EQ(in_force.values.shadow_map_resolution, 2048u);
    EXPECT_TRUE(in_force.msaa_changed);
    EXPECT_FALSE(in_force.clear_color_changed);
    EXPECT_FALSE(in_force.shadow_map_resolution_changed);

    RenderingInForce again = in_force;
    // Cleared by hand so that a flag seen afterwards can only come from the second apply. That
    // apply must compare the fitted 4 with the 4 in force; comparing the requested 8 would mark a
    // change every time.
    again.msaa_changed = false;
    again.apply(Rendering{}, limits);
    EXPECT_FALSE(again.msaa_changed || again.clear_color_changed || again.present_mode_changed ||
                 again.shadow_changed || again.shadow_map_resolution_changed);

    Rendering file;
    file.clear_color = {0.1f, 0.0f, 0.0f};
    file.shadow_map_resolution = 0;
    file.max_texture_resolution = 99999;
    file.fog = true;
    // Keeps the expected warning off the console; the record must still reach the snapshot
    // searched below.
    console_log::set_console_enabled(false);
    again.apply(file, limits);
    EXPECT_TRUE(again.clear_color_changed);
    EXPECT_EQ(again.values.shadow_map_resolution, 1u);  // a shadow map of no texel is none at all
    EXPECT_TRUE(again.shadow_map_resolution_changed);
    EXPECT_EQ(again.values.max_texture_resolution, 4096u);
    EXPECT_TRUE(again.values.fog);
    EXPECT_EQ(again.texture_size_limit(limits), 4096u);
    bool warned = false;
    for (const auto& record : console_log::snapshot()) {
        warned |= record.message.find("shadow map resolution 0") != std::string::npos;
    }
    EXPECT_TRUE(warned);
}

// A CPU rasteriser draws the occlusion at half resolution whatever the file asks; a GPU as the file says.
TEST(RenderingRecord, ASoftwareRasteriserDrawsTheOcclusionAtHalfResolution) {
    for (const bool software : {false, true}) {
        SCOPED_TRACE(software);
        RenderingInForce in_force;
        in_force.apply(Rendering{}, GpuLimits{.max_samples = 1, .software = software});
        // The default file does not ask for half resolution, so true here comes from the software
        // flag alone. The second apply shows that a GPU follows the file when it does ask.
        EXPECT_EQ(in_force.values.ssao_half_res, software);
        Rendering half;
        half.ssao_half_res = true;
        in_force.apply(half, GpuLimits{.max_samples = 1, .software = software});
        EXPECT_TRUE(in_force.values.ssao_half_res);
    }
}

TEST(PhysicsRecords, DefaultsRequiredWorldKeysAndVariants) {
    auto body = read<PhysicsSettings>("{}");
    ASSERT_TRUE(body);
    // Comparing the written forms covers every field that is written, not just a chosen few.
    EXPECT_EQ(json::to_value(*body), json::to_value(PhysicsSettings{}));
    EXPECT_EQ(read<PhysicsSettings>(R"(["Dynamic"])")->body_type, BodyType::Dynamic);
    EXPECT_EQ(read<PhysicsSettings>(R"({"body_type": {"Kinematic": null}, "mass": 3})")->body_type,
              BodyType::Kinematic);
    expect_error<PhysicsSettings>(R"({"body_type": "dynamic"})",
                                  "unknown variant `dynamic`, expected one of `Static`, `Dynamic`, `Kinematic`");
    expect_error<PhysicsSettings>(R"({"shape": "Cone"})", "`Auto`, `TriMesh`");

    // The integer 1 is accepted for the floating-point timestep, whereas 4.0 for the integer
    // `max_substeps` is refused below. The eleven keys left out take their defaults, and the
    // values given equal the defaults except for the timestep.
    auto world = read<PhysicsWorldSettings>(
        R"({"gravity": [0, -9.81, 0], "fixed_timestep": 1, "max_substeps": 4, "ground_plane": true, "ground_plane_y": 0})");
    ASSERT_TRUE(world) << world.error().message();
    PhysicsWorldSettings expected;
    expected.fixed_timestep = 1.0f;
    EXPECT_EQ(*world, expected);
    expect_error<PhysicsWorldSettings>("{}", "missing field `gravity`");
    // Unlike `Rendering`, a short array fails here when it stops before a required field. The
    // message gives the full field count, 16, not the number required.
    expect_error<PhysicsWorldSettings>(R"([[0, 0, 0], 0.1, 4])",
                                       "invalid length 3, expected struct PhysicsWorldSettings with 16 elements");
    expect_error<PhysicsWorldSettings>(
        R"({"gravity": [0, -9.81, 0], "fixed_timestep": 1, "max_substeps": 4.0, "ground_plane": true, "ground_plane_y": 0})",
        "invalid type");
    expect_error<PhysicsWorldSettings>(
        R"({"gravity": [0, -9.81], "fixed_timestep": 1, "max_substeps": 4, "ground_plane": true, "ground_plane_y": 0})",
        "invalid length 2");
}

TEST(ObjectOptionsRecord, DefaultsOverridesAndArrayForm) {
    auto options = read<SceneObjectOptions>("{}");
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->reuse_materials_by_name);
    EXPECT_FALSE(options->color);
    EXPECT_FALSE(options->settings.generated);  // read from a file
    // Reading leaves `generated` false, so the expected record is adjusted before the two are
    // compared.
    NodeSettings defaults;
    defaults.generated = false;
    EXPECT_EQ(json::to_value(options->settings), json::to_value(defaults));

    // A partly filled nested object changes only the keys it names: `pickable` and the friction
    // inside `physics` keep their defaults.
    auto visible = read<SceneObjectOptions>(R"({"settings": {"visible": false, "alpha_index": -3,
                                                 "physics": {"body_type": "Dynamic"}}})");
    ASSERT_TRUE(visible) << visible.error().message();
    EXPECT_FALSE(visible->settings.visible);
    EXPECT_TRUE(visible->settings.pickable);
    EXPECT_EQ(visible->settings.alpha_index, -3);
    EXPECT_EQ(visible->settings.physics.body_type, BodyType::Dynamic);
    EXPECT_EQ(visible->settings.physics.friction, 0.7f);

    // In array form the last element, the settings, may be left out, but the colour may not, so
    // two elements pass and one fails.
    auto array = read<SceneObjectOptions>("[false, [1, 0.5, 0]]");
    ASSERT_TRUE(array);
    EXPECT_EQ(array->reuse_materials_by_name, false);
    EXPECT_EQ(array->color, glm::vec3(1, 0.5f, 0));
    expect_error<SceneObjectOptions>("[true]", "invalid length 1, expected struct SceneObjectOptions with 3 elements");
    expect_error<SceneObjectOptions>(R"({"settings": {"layer_mask": -1}})", "invalid value");
    expect_error<SceneObjectOptions>(R"({"settings": {"visible": 1}})", "invalid type");
    expect_error<SceneObjectOptions>(R"({"settings": {"alpha_index": 1.5}})", "invalid type");
}

TEST(SceneSettingsRecord, RequiredLightCountAndOptionalTones) {
    EXPECT_EQ(*read<SceneSettings>(R"({"max_lights": 4})"), (SceneSettings{4, {}, {}, {}}));
    // A null and an absent key both leave the optional empty.
    EXPECT_EQ(*read<SceneSettings>(R"({"max_lights": 8, "gamma": null, "exposure": 1.5})"),
              (SceneSettings{8, {}, 1.5f, {}}));
    EXPECT_EQ(*read<SceneSettings>("[2]"), (SceneSettings{2, {}, {}, {}}));
    expect_error<SceneSettings>("{}", "missing field `max_lights`");
    expect_error<SceneSettings>(R"({"max_lights": 8.0})", "invalid type");
    expect_error<SceneSettings>("[]", "invalid length 0, expected struct SceneSettings with 4 elements");
    expect_error<SceneSettings>("[1, null, null, null, null]", "fewer elements");
}

// Fails when a field is renamed, reordered or given another default. Reordering matters beyond
// looks, since it would change the meaning of records stored as arrays.
TEST(SettingsRecordsWrite, DefaultsAreWrittenWholeInTheirOrder) {
    const auto compact = [](const json::Value& value) { return *json::to_text(value, {.pretty = false}); };
    // Floats are written as the double they widen to, so 0.05f appears as 0.05000000074505806.
    // Whole floats keep their `.0` and integers have none, which matters because an integer field
    // refuses 4.0 on reading.
    EXPECT_EQ(compact(json::to_value(PhysicsWorldSettings{})),
              R"({"gravity":[0.0,-9.8100004196167,0.0],"fixed_timestep":0.01666666753590107,"max_substeps":4,)"
              R"("ground_plane":true,"ground_plane_y":0.0,"sleep_linear_threshold":0.05000000074505806,)"
              R"("sleep_angular_threshold":0.5,"time_until_sleep":0.5,"freeze_resting":true,"freeze_after":1.0,)"
              R"("wake_speed":0.5,"settle_time":3.0,"settle_damping":5.0,"solver_iterations":8,"hit_speed":1.0,)"
              R"("smooth_mesh_edges":false})");
    // The empty `max_texture_resolution` is written as null rather than dropped, so the members
    // after it keep their positions.
    EXPECT_EQ(compact(json::to_value(Rendering{})),
              R"({"clear_color":[0.0,0.0,0.0],"present_mode":"VSync","msaa":8,"shadow":true,)"
              R"("shadow_map_resolution":2048,"shadow_max_distance":100.0,"ssao":true,"ssao_half_res":false,)"
              R"("ssao_radius":0.5,"ssao_bias":0.02500000037252903,"ssao_strength":1.0,"fog":false,)"
              R"("fog_color":[0.6000000238418579,0.699999988079071,0.800000011920929],"fog_density":0.019999999552965164,)"
              R"("fog_start":0.0,"fog_end":0.0,"distance_sorting":true,"frustum_culling":true,"occlusion_culling":true,)"
              R"("create_mipmaps":true,"max_texture_resolution":null,"reverse_z":true})");
}

}  // namespace
}  // namespace tavik
