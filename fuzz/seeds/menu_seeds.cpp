// Seeds of the menus' readers: converted car glb files, whole, with values that
// are no finite numbers, without a model and lying about their chunk.

#include "game/menu/car_glb.hpp"
#include "seeds/seed_makers.hpp"

namespace tavik::fuzz {

Seeds car_info_seeds() {
    using namespace tavik_quil::testing;
    GlbSpec lying;
    lying.text = car_document(sedan_extras);
    lying.claimed_length = 0xFFFFFFF0u;
    GlbSpec no_model;
    no_model.text = R"({"nodes": [{"name": "body", "extras": {"dravon_rating": 2}}]})";
    return {car_glb_bytes(), car_glb_bytes(R"({"dravon_topspeed": 1e39, "dravon_acc": "fast"})"),
            glb_bytes(no_model), glb_bytes(lying)};
}

}  // namespace tavik::fuzz
