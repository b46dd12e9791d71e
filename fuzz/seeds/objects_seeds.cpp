// Seeds of the level objects' texts, from the tests' builders, and a few the
// readers refuse.

#include "game/objects/car_lights_texts.hpp"
#include "game/objects/piano_texts.hpp"
#include "game/objects/texanim_texts.hpp"
#include "game/objects/throw_texts.hpp"
#include "game/objects/weather_extras.hpp"
#include "seeds/seed_makers.hpp"

namespace tavik::fuzz {

Seeds texanim_frames_seeds() {
    using tavik_quil::testing::texanim_text;
    // The last two texts are written by hand, each with one thing out of place: a null delay, and
    // three uv corners where the text before has four.
    return {text_bytes(texanim_text({{0.5, 3}, {0.5, 7, {0.5f, 0.0f}}, {0.5, 9, {0.0f, 0.5f}}})),
            text_bytes(texanim_text({{1.0, 0x70007}, {1.0, 7, {0.25f, 0.0f}, {0.0f, 0.25f}}})),
            text_bytes(texanim_text({{0.0, 3}, {0.0, 3, {0.5f, 0.5f}}})),
            text_bytes(R"([{"delay": null, "texture": 0, "uvs": [[0,0],[1,0],[1,1],[0,1]]}])"),
            text_bytes(R"([{"delay": 0.5, "texture": 0, "uvs": [[0,0],[1,0],[1,1]]}])")};
}

Seeds piano_seeds() {
    using tavik_quil::testing::piano_text;
    // The handwritten text differs from a plain record of numbers only in its null x0.
    return {text_bytes(piano_text(false)), text_bytes(piano_text(true)),
            text_bytes(R"({"x0": null, "y": 0, "z0": 0, "key_width": 1, "depth": 1, "black_from": 0.5})")};
}

Seeds throw_triggers_seeds() {
    using tavik_quil::testing::throw_triggers_text;
    // The handwritten texts spoil one value each: the first has a null id, the second a first axis
    // of length zero, which gives no direction and cannot be normalised.
    return {text_bytes(throw_triggers_text({{0, 0, -20, 2, 5}})),
            text_bytes(throw_triggers_text({{0, 0, 0, 1, 1}, {0.5, 0, 0, 1, 2}, {40, 3, 7, 0.5, -1}})),
            text_bytes(R"([{"id": null, "center": [0,0,0], "half_size": [1,1,1], "axes": [[1,0,0],[0,1,0],[0,0,1]]}])"),
            text_bytes(R"([{"id": 3, "center": [0,0,0], "half_size": [1,1,1], "axes": [[0,0,0],[0,1,0],[0,0,1]]}])")};
}

Seeds car_lights_seeds() {
    // "[]" is a valid list without lights; the text after it has a null reach.
    return {text_bytes(tavik_quil::testing::car_lights_text()), text_bytes("[]"),
            text_bytes(R"([{"kind": 2, "position": [0,0,0], "reach": null, "axes": [[1,0,0],[0,1,0],[0,0,1]],
                           "cone": 0, "color": [1,1,1]}])")};
}

Seeds weather_seeds() {
    // The third text turns the box's second number to 0 and its third negative. The last one has a
    // word in place of a number, and 1e300, which is finite as a double but far beyond a float's
    // limit of about 3.4e38.
    return {text_bytes(tavik_quil::testing::level_fog_extras()),
            text_bytes(tavik_quil::testing::fog_box_extras(300, 200, 500)),
            text_bytes(tavik_quil::testing::fog_box_extras(300, 0, -500)),
            text_bytes(R"({"fog_color_r": "grey", "fog_density": 0.0, "far_clip": -1.0, "dravon_param_x_range": 1e300})")};
}

}  // namespace tavik::fuzz
