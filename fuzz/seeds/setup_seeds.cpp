// Seeds of the setup's readers: convert.json records as the tests build them,
// with the versions the reader must refuse.

#include "game/setup/convert_record.hpp"
#include "seeds/seed_makers.hpp"

namespace tavik::fuzz {

Seeds convert_info_seeds() {
    namespace t = tavik_quil::testing;
    namespace json = tavik::json;
    t::ConvertRecord old;
    old.oldest_asset_version = json::Value(33);
    t::ConvertRecord negative;
    negative.oldest_asset_version = json::Value(-1);
    t::ConvertRecord fraction;
    fraction.oldest_asset_version = json::Value(34.5);
    t::ConvertRecord text;
    text.oldest_asset_version = json::Value("34");
    text.last_run = false;
    t::ConvertRecord bare;
    bare.oldest_asset_version.reset();
    bare.levels.clear();
    return {
        text_bytes(t::convert_record({})), text_bytes(t::convert_record(old)),
        text_bytes(t::convert_record(negative)), text_bytes(t::convert_record(fraction)),
        text_bytes(t::convert_record(text)), text_bytes(t::convert_record(bare)),
        text_bytes("{ not json"),
    };
}

}  // namespace tavik::fuzz
