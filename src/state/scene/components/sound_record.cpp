#include "state/scene/components/sound_record.hpp"

#include "helper/json/record.hpp"
#include "state/scene/components/component_json.hpp"

namespace tavik {

Result<SoundData> json::Codec<SoundData>::read(const Cursor& at) {
    ObjectReader r(at, "SoundData");
    SoundData d;
    d.sound_type = r.required<SoundType>("sound_type");
    d.looped = r.required<bool>("looped");
    d.volume = r.required<float>("volume");
    d.speed = r.required<float>("speed");
    d.spatial_distance_scale = r.required<float>("spatial_distance_scale");
    d.delete_after_playback = r.required<bool>("delete_after_playback");
    d.category = r.optional("category", SoundCategory::Effects);
    return r.finish(d);
}

json::Value json::Codec<SoundData>::write(const SoundData& d) {
    return ObjectWriter()
        .field("sound_type", d.sound_type)
        .field("looped", d.looped)
        .field("volume", d.volume)
        .field("speed", d.speed)
        .field("spatial_distance_scale", d.spatial_distance_scale)
        .field("delete_after_playback", d.delete_after_playback)
        .field("category", d.category)
        .finish();
}

Result<SoundRecord> json::Codec<SoundRecord>::read(const Cursor& at) {
    ObjectReader r(at, "Sound");
    SoundRecord record;
    record.base = r.required<ComponentBase>("base");
    record.data = r.required<SoundData>("data");
    record.sound_source = r.required<component_json::StoredReference<SoundSourceItem>>("sound_source").ref;
    record.duration = r.required<float>("duration");
    return r.finish(std::move(record));
}

json::Value json::Codec<SoundRecord>::write(const SoundRecord& record) {
    return ObjectWriter::tagged(SoundRecord::tag)
        .field("base", record.base)
        .field("data", record.data)
        .field("sound_source", component_json::reference_value(record.sound_source))
        .field("duration", record.duration)
        .finish();
}

}  // namespace tavik
