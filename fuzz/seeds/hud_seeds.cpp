// Seeds of the HUD's readers: countdown model files as the tests build them,
// with the odd numbers and vertices the reader must take.

#include "game/hud/countdown_file.hpp"
#include "seeds/seed_makers.hpp"

namespace tavik::fuzz {

namespace json = tavik::json;

Seeds countdown_seeds() {
    namespace t = tavik_quil::testing;
    const json::Array odd_triangle{json::Array{1, 2, 3, 300, -5, 12.7}, json::Value("abc"),
                                   json::Array{4, nullptr, "x", 3e38, true}};
    return {
        text_bytes(t::sample_countdown_file()),
        text_bytes(t::countdown_file({{"go1", json::Array{odd_triangle, json::Value(7), json::Array{}}}})),
        text_bytes(t::countdown_file({{"go3", t::countdown_triangles(t::countdown_square(3e38, 1, 2, 3))},
                                      {"gogo", json::Value("none")}})),
        text_bytes("{}"),
    };
}

}  // namespace tavik::fuzz
