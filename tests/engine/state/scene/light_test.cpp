/*
 * Builds one light of each of four kinds through its factory function, then checks the values the
 * kinds share and those that set them apart.
 */
#include <gtest/gtest.h>

#include "state/scene/light.hpp"

namespace tavik {
namespace {

TEST(Light, ConstructorsSetTheirTypeAndTheSharedDefaults) {
    const glm::vec3 pos(1, 2, 3), dir(0, 0, -1), color(1, 0.5f, 0.25f), ground(0.1f, 0.2f, 0.3f);
    Light directional = Light::new_directional("d", pos, dir, color, 2.0f);
    Light point = Light::new_point("p", pos, color, 3.0f, 10.0f);
    Light spot = Light::new_spot("s", pos, dir, color, 0.5f, 4.0f, 20.0f);
    Light hemispheric = Light::new_hemispheric("h", dir, color, ground, 0.75f);

    for (const Light* light : {&directional, &point, &spot, &hemispheric}) {
        SCOPED_TRACE(light->name);
        EXPECT_TRUE(light->enabled);
        EXPECT_FALSE(light->distance_based_intensity);
        EXPECT_FLOAT_EQ(light->shadow_bias, 0.0001f);
        EXPECT_FLOAT_EQ(light->shadow_strength, 0.7f);
        // 32 hex digits and 4 hyphens make the 36 characters of a UUID in its usual text form.
        EXPECT_EQ(light->uuid.size(), 36u);
        EXPECT_EQ(light->color, color);
    }
    EXPECT_EQ(directional.light_type, LightType::Directional);
    EXPECT_EQ(directional.dir, dir);
    EXPECT_EQ(directional.range, 0.0f);

    EXPECT_EQ(point.light_type, LightType::Point);
    // new_point is given no direction, so dir holds a filled-in one, straight down.
    EXPECT_EQ(point.dir, glm::vec3(0, -1, 0));
    EXPECT_EQ(point.range, 10.0f);
    EXPECT_EQ(point.max_angle, 0.0f);

    EXPECT_EQ(spot.light_type, LightType::Spot);
    EXPECT_EQ(spot.max_angle, 0.5f);
    EXPECT_EQ(spot.range, 20.0f);
    EXPECT_EQ(spot.intensity, 4.0f);

    EXPECT_EQ(hemispheric.light_type, LightType::Hemispheric);
    EXPECT_EQ(hemispheric.pos, glm::vec3(0));
    EXPECT_EQ(hemispheric.ground_color, ground);
    EXPECT_FALSE(hemispheric.cast_shadow);
    EXPECT_TRUE(point.cast_shadow && spot.cast_shadow && directional.cast_shadow);

    // Holds because spot is created right after point: a light made between the two would take the
    // id in between and break this.
    EXPECT_EQ(point.id + 1, spot.id);
}

}  // namespace
}  // namespace tavik
