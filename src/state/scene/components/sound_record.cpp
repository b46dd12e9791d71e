#include "state/scene/components/sound_record.hpp"

#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"

namespace tavik {

const json::RecordForm<SoundData>& record_form(const SoundData*) {
    using namespace json;
    using D = SoundData;
    static const RecordForm<D> form("SoundData", {
        required("sound_type", &D::sound_type),
        required("looped", &D::looped),
        required("volume", &D::volume),
        required("speed", &D::speed),
        required("spatial_distance_scale", &D::spatial_distance_scale),
        required("delete_after_playback", &D::delete_after_playback),
        with_default("category", &D::category),
    });
    return form;
}

namespace {

const json::RecordForm<SoundRecord>& sound_form() {
    using namespace json;
    using S = SoundRecord;
    static const RecordForm<S> form(std::string(S::tag), {
        required("base", &S::base),
        required("data", &S::data),
        required("sound_source", &S::sound_source),
        required("duration", &S::duration),
    });
    return form;
}

}  // namespace

Result<SoundRecord> json::Codec<SoundRecord>::read(const Cursor& at) { return sound_form().read(at); }

json::Value json::Codec<SoundRecord>::write(const SoundRecord& record) {
    return sound_form().write_tagged(SoundRecord::tag, record);
}

}  // namespace tavik
