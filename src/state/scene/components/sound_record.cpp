/*
 * Ties the fields of SoundData to their names in stored scenes. Only "category" may be absent from
 * a record.
 */
#include "state/scene/components/sound_record.hpp"

namespace tavik {

// The pointer is never read; its type alone selects this overload.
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

}  // namespace tavik
