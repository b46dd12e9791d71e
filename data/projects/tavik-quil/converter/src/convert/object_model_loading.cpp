/*
 * Loads the models of a level's objects and records, per object, which loaded model it uses.
 * object_models walks the records, works out the page shift and asks load_object_models for the
 * main and further models; a cache there lets objects share a path's model. Front-end car boxes
 * then get a model per box number. Models are referred to by index into level.models, which runs
 * parallel to level.model_paths, as object_models and further_models do to level.objects.
 */
#include "convert/object_model_loading.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "convert/car_box.hpp"
#include "convert/mesh_builder.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "convert/object_lists.hpp"
#include "dravon/model.hpp"
#include "dravon/object_types.hpp"
#include "helper/ascii.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::objects {

namespace {

// Returns the new model's index in level.models. When the file is not found or cannot be read, it
// warns, returns nothing and leaves the level unchanged.
std::optional<std::size_t> load_model(const std::string& path, std::int32_t page_offset,
                                      const std::filesystem::path& models_root, LevelObjects& level,
                                      const Reporter& reporter) {
    const auto file = files::resolve_ignoring_case(models_root, path);
    if (!file) {
        reporter.warning(fmt::format("  {} not found", path));
        return std::nullopt;
    }
    reporter.file_read(*file);
    auto model = reader::read_model_first_lod(*file);
    if (!model) {
        reporter.warning(fmt::format("  {}: {} - the objects get no model", path, model.error().to_string()));
        return std::nullopt;
    }
    if (model->lod_count > 1) {
        reporter.info(fmt::format("  {}: {} levels of detail - the first one is used", path, model->lod_count));
    }
    if (page_offset != 0) {
        for (reader::LegacyPolygon& polygon : model->mesh.polygons) {
            // Untextured polygons must keep their negative page: a shift of 27 would turn -1 into
            // page 26.
            if ((polygon.flags & glb::polygon_flags::texture_animated) != 0 || polygon.texture < 0) continue;
            // Pages come from the file: a shift past the field's range stays at its largest page.
            const std::int32_t shifted = std::clamp<std::int32_t>(polygon.texture + page_offset, 0,
                                                                  std::numeric_limits<std::int16_t>::max());
            // The clamp makes this narrowing lossless: page 2 shifted by 27 is 29, and 32760 stops
            // at 32767.
            polygon.texture = static_cast<std::int16_t>(shifted);
        }
        reporter.info(fmt::format("  {}: texture pages + {} (like the game)", path, page_offset));
    }
    const std::string name = tavik::utf8::to_lower(text::path_text(std::filesystem::path(path).stem()));
    // Both lists grow together, so one index serves the model and its path.
    level.models.push_back(motion::LoadedModel{name, std::move(model->mesh)});
    level.model_paths.push_back(path);
    return level.models.size() - 1;
}

// The game shifts the texture pages of some object families' models: the
// beach balls' and speed-ups' to the shared pages from 27, the creature's from 31.
std::int32_t page_shift(const reader::ObjectRecord& object) {
    // A thrower carries the model of what it throws, so the thrown type decides: a thrower with
    // flag 1 = 5 gets shift 31.
    const std::int32_t family = object.object_type == object_thrower_type ? object.flags[1] : object.object_type;
    if (family == 1 || family == 9) return 27;
    if (family == 5) return 31;
    return 0;
}

// Per box number: the front end's car box model showing that car.
using CarBoxCache = std::map<std::int32_t, std::optional<std::size_t>>;

// The box of `box_number` drawn from the plain box model `plain`: one model per
// number, shared by every box of that number.
std::optional<std::size_t> car_box_model(std::int32_t box_number, std::size_t plain, CarBoxCache& cache,
                                         LevelObjects& level, const Reporter& reporter) {
    // The entry starts empty and is filled on both ways out below. A number seen before returns
    // its earlier answer, so the warning comes once per number.
    auto [entry, fresh] = cache.try_emplace(box_number);
    if (!fresh) return entry->second;
    // Taken from the plain mesh before the push_back below, which may move the elements of
    // level.models.
    auto picture = frontend::car_box_picture(level.models[plain].mesh, box_number);
    if (!picture) {
        reporter.warning_str("  carbox.m: no picture polygon (flag 0x800) - all boxes look the same");
        entry->second = plain;
        return plain;
    }
    const std::string name = box_number < 0 ? std::string("carbox_plain") : fmt::format("carbox_{:02}", box_number);
    level.models.push_back(motion::LoadedModel{name, std::move(*picture)});
    // The box comes from the plain model's file, so that path is repeated to keep the two lists in
    // step.
    level.model_paths.push_back(level.model_paths[plain]);
    entry->second = level.models.size() - 1;
    return entry->second;
}

}  // namespace

std::vector<std::optional<std::size_t>> load_object_models(std::span<const std::string> model_paths,
                                                           std::int32_t page_offset, ModelCache& cache,
                                                           const std::filesystem::path& models_root,
                                                           LevelObjects& level, const Reporter& reporter) {
    std::vector<std::optional<std::size_t>> answers;
    answers.reserve(model_paths.size());
    for (const std::string& path : model_paths) {
        auto [entry, fresh] = cache.try_emplace(path);
        // A failed load is stored as an empty answer too, so the file is not tried again and its
        // warning is not repeated. The page offset takes effect on the first request for a path.
        if (fresh) entry->second = load_model(path, page_offset, models_root, level, reporter);
        answers.push_back(entry->second);
    }
    return answers;
}

LevelObjects object_models(std::vector<reader::ObjectRecord> objects, std::string_view level_name,
                           const std::filesystem::path& game_dir, const Reporter& reporter) {
    LevelObjects level;
    level.objects = std::move(objects);
    ModelCache cache;
    CarBoxCache car_boxes;
    const bool frontend = tavik::ascii::equals_ignoring_case(level_name, "frontend");
    for (const reader::ObjectRecord& object : level.objects) {
        const bool known = object.object_type >= 0 &&
                           object_type_model(static_cast<std::uint32_t>(object.object_type)) != nullptr;
        if (!known) {
            reporter.warning(fmt::format("  unknown object type {} at ({}, {}, {})", object.object_type,
                                         object.position.x, object.position.y, object.position.z));
        }
        const std::int32_t shift = page_shift(object);
        std::optional<std::size_t> model;
        std::vector<std::optional<std::size_t>> further;
        // Negative types skip the lookups but still reach the push_backs below, which keep one
        // entry per object.
        if (object.object_type >= 0) {
            const auto type = static_cast<std::uint32_t>(object.object_type);
            if (const auto path = object_model_path(type, object.flags, level_name)) {
                model = load_object_models(std::span(&*path, 1), shift, cache, game_dir, level, reporter).front();
            }
            if (frontend && object.object_type == frontend::car_box_type && model) {
                // The plain box has to be loaded first, since its mesh is the source. The picture
                // model then replaces it for this object.
                model = car_box_model(object.flags[0], *model, car_boxes, level, reporter);
            }
            further = load_object_models(object_extra_models(type, level_name), shift, cache, game_dir, level, reporter);
        }
        level.object_models.push_back(model);
        level.further_models.push_back(std::move(further));
    }
    return level;
}

}  // namespace dravon_converter::objects
