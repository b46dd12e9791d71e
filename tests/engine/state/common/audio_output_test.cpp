/*
 * Checks the values an AudioOutput starts with and how an emitter is matched to one of several ear
 * pairs. The match goes by the distance to the midpoint between the two ears, and a later pair
 * wins only when it is strictly nearer.
 */
#include "state/common/audio_output.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(AudioOutput, StartsWithOnePairAroundTheOriginAndFullVolumesButNoMixer) {
    AudioOutput audio;
    ASSERT_EQ(audio.listener_ears.size(), 1u);
    EXPECT_EQ(left_ear(audio.listener_ears[0]), glm::vec3(-1, 0, 0));
    EXPECT_EQ(right_ear(audio.listener_ears[0]), glm::vec3(1, 0, 0));
    EXPECT_EQ(audio.master_volume, 1.0f);
    EXPECT_EQ(audio.effects_volume, 1.0f);
    EXPECT_EQ(audio.music_volume, 1.0f);
    EXPECT_FALSE(audio.volume_changed);
    EXPECT_FALSE(audio.output);
}

TEST(AudioOutput, NearestEarPairByMidpoint) {
    const EarPair origin = start_up_ear_pair;
    const EarPair far{99, 0, 0, 101, 0, 0};    // midpoint (100, 0, 0)
    const EarPair turned{0, 0, -1, 0, 0, 1};  // also centred on the origin
    const float nan = std::nanf("");
    struct Case {
        std::vector<EarPair> pairs;
        glm::vec3 emitter;
        std::optional<std::size_t> expected;
        const char* why;
    };
    // With midpoints at x = 0 and x = 100, an emitter at 90 is 90 from the first and 10 from the
    // second, so index 1 wins; at 50 both are 50 away and index 0 stays. Comparisons with NaN are
    // false, so a NaN distance is never beaten.
    const Case cases[] = {
        {{}, glm::vec3(0), std::nullopt, "no pairs"},
        {{origin, far}, glm::vec3(90, 0, 0), 1, "nearer the second midpoint"},
        {{origin, far}, glm::vec3(10, 5, 0), 0, "nearer the first"},
        {{origin, far}, glm::vec3(50, 0, 0), 0, "a tie keeps the earlier pair"},
        {{origin, turned}, glm::vec3(0), 0, "the same midpoint: the earlier pair"},
        {{origin, far}, glm::vec3(nan, 0, 0), 0, "a NaN emitter keeps the first pair"},
        {{{nan, 0, 0, 1, 0, 0}, far}, glm::vec3(100, 0, 0), 0, "a NaN distance keeps the earlier pair"},
    };
    for (const Case& c : cases) EXPECT_EQ(nearest_ear_pair(c.pairs, c.emitter), c.expected) << c.why;
}

}  // namespace
}  // namespace tavik
