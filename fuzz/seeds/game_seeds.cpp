// Seeds of the game's readers: saves as the tests build them, in the object and
// array forms, and a few that the reader refuses.

#include "game/save/save_builders.hpp"
#include "save/document.hpp"
#include "seeds/seed_makers.hpp"

namespace tavik::fuzz {

Seeds save_seeds() {
    Seeds seeds;
    seeds.push_back(text_bytes(tavik_quil::save::write_document(tavik_quil::save::SaveData{}).value()));
    seeds.push_back(text_bytes(tavik_quil::save::write_document(tavik_quil::save::testing::full_save()).value()));
    for (const std::string& text : tavik_quil::save::testing::readable_documents()) seeds.push_back(text_bytes(text));
    seeds.push_back(text_bytes(R"({"name": null, "stunt_stars": 4.5})"));
    seeds.push_back(text_bytes(R"(["", null, null, {"fullscreen": true, "show_fps": false, "shadows": "Ultra"}])"));
    seeds.push_back(text_bytes(R"({"tracks": {"toy1": {"best_race": {"x": [1, "", ""]}}}, "name": "a", "name": "b"})"));
    return seeds;
}

}  // namespace tavik::fuzz
