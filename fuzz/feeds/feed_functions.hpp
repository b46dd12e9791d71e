/*
 * Declares functions of one shape, raw bytes in and a Status out, so that each fits the Feed
 * pointer type and can stand in reader_table. Their bodies are spread over several sources by
 * subject. A feed declared here is reached by name only once reader_table in feeds.cpp lists it
 * too.
 */
#pragma once
// The feeds the reader table lists (feeds.cpp), one per reader of outside data.

#include <cstdint>
#include <span>

#include "feeds/feeds.hpp"

namespace tavik::fuzz {

Status feed_json(std::span<const std::uint8_t> bytes);
Status feed_project_file(std::span<const std::uint8_t> bytes);
Status feed_scene_file(std::span<const std::uint8_t> bytes);
// Writes the bytes to a fixed scratch name before loading, so a second call replaces the first
// one's file and two calls must not overlap in one process.
Status feed_gltf(std::span<const std::uint8_t> bytes);
Status feed_obj(std::span<const std::uint8_t> bytes);
Status feed_texture(std::span<const std::uint8_t> bytes);
Status feed_sound(std::span<const std::uint8_t> bytes);
// Events must come in frame order, starting above 0; events at frames 3, 3 and 5 make two apply
// calls, one for 3 and one for 5.
Status feed_input_script(std::span<const std::uint8_t> bytes);

Status feed_save(std::span<const std::uint8_t> bytes);

Status feed_legacy_model(std::span<const std::uint8_t> bytes);
Status feed_legacy_triggers(std::span<const std::uint8_t> bytes);
Status feed_legacy_lights(std::span<const std::uint8_t> bytes);
Status feed_legacy_mirror_planes(std::span<const std::uint8_t> bytes);
Status feed_legacy_position_nodes(std::span<const std::uint8_t> bytes);
Status feed_car_params(std::span<const std::uint8_t> bytes);
Status feed_vdf(std::span<const std::uint8_t> bytes);
Status feed_zip_pack(std::span<const std::uint8_t> bytes);
Status feed_converter_picture(std::span<const std::uint8_t> bytes);

Status feed_countdown(std::span<const std::uint8_t> bytes);
Status feed_car_sound(std::span<const std::uint8_t> bytes);
Status feed_track_json(std::span<const std::uint8_t> bytes);
Status feed_grid(std::span<const std::uint8_t> bytes);
Status feed_glb_probe(std::span<const std::uint8_t> bytes);
Status feed_convert_info(std::span<const std::uint8_t> bytes);

Status feed_texanim_frames(std::span<const std::uint8_t> bytes);
Status feed_piano(std::span<const std::uint8_t> bytes);
Status feed_car_info(std::span<const std::uint8_t> bytes);
Status feed_throw_triggers(std::span<const std::uint8_t> bytes);
Status feed_car_lights(std::span<const std::uint8_t> bytes);
Status feed_weather(std::span<const std::uint8_t> bytes);

}  // namespace tavik::fuzz
