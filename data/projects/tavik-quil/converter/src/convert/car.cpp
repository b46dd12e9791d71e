// One legacy car folder into one car glb (Converter::convert_car).
#include "convert/car.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "convert/car_lists.hpp"
#include "convert/car_nodes.hpp"
#include "convert/converter.hpp"
#include "convert/mesh_builder.hpp"
#include "convert/texture.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "glb/write_glb.hpp"
#include "helper/ascii.hpp"
#include "helper/checked.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter {

namespace cars {

// The folder name is lowered for both the directory and the file, so "FooCar" and "foocar" lead to
// the same cars/foocar/foocar.glb. convert_car lowers the name in the same way for the car's key.
std::filesystem::path car_glb_path(const std::filesystem::path& assets_dir, std::string_view car_folder) {
    const std::string key = tavik::utf8::to_lower(car_folder);
    return assets_dir / "cars" / key / (key + ".glb");
}

}  // namespace cars

namespace {

using tavik::Error;

// The first top-level entry of the key (ASCII case ignored) with a value.
const std::string* first_value(const CarParams& params, std::string_view key) {
    // The returned pointer refers into params, so it is valid only while params lives and its
    // entries are unchanged. A key without values is treated like a missing key.
    const ParamEntry* entry = params.top.entry(key);
    if (entry == nullptr || entry->values.empty()) return nullptr;
    return &entry->values.front();
}

// A model that is missing or unreadable costs a warning and is left out of the result under its
// number. The car is still converted with the models that remain.
cars::CarModels read_models(const ConvertSettings& settings, const CarParams& params, const Reporter& reporter) {
    cars::CarModels models;
    for (auto& [number, path_text] : cars::model_entries_in(params, 0, 31)) {
        const auto path = files::resolve_ignoring_case(settings.game_dir, path_text);
        if (!path) {
            reporter.warning(fmt::format("  model {} {} missing", number, path_text));
            continue;
        }
        reporter.file_read(*path);
        auto model = reader::read_model_first_lod(*path);
        if (!model) {
            reporter.warning(fmt::format("  model {} {}: {}", number, path_text, model.error().to_string()));
            continue;
        }
        if (model->lod_count > 1) {
            reporter.info(fmt::format("  model {}: {} levels of detail - the first one is used", number, model->lod_count));
        }
        models[number] = std::move(model->mesh);
    }
    return models;
}

// Step 2: the TPAGE becomes page 0, and every textured polygon draws from it.
texture::TextureList load_textures(const ConvertSettings& settings, const CarParams& params,
                                   const std::filesystem::path& car_folder, cars::CarModels& models,
                                   const Reporter& reporter) {
    // Page 0 exists from the start but is empty, and it stays so when the TPAGE is NONE, missing
    // or unreadable. None of these cases stops the conversion.
    texture::TextureList pages(1);
    const std::string* tpage = first_value(params, "TPAGE");
    if (tpage == nullptr || tavik::ascii::equals_ignoring_case(*tpage, "none")) {
        reporter.info("  TPAGE NONE");
    } else if (const auto path = files::resolve_ignoring_case(settings.game_dir, *tpage); !path) {
        reporter.warning(fmt::format("  {} missing - untextured", *tpage));
    } else {
        reporter.file_read(*path);
        auto page = texture::load_bitmap(*path);
        if (!page) {
            reporter.warning(fmt::format("  {}: {}", *tpage, page.error().to_string()));
        } else {
            reporter.info(fmt::format("  0  {}  {}×{}{}", *tpage, page->width, page->height,
                                      page->has_transparency ? "  color key" : ""));
            pages[0] = std::move(page).value();
        }
    }
    // Polygons are redirected only when the TPAGE was loaded. Without it they keep their own page
    // numbers, which the checks further down then see.
    if (pages[0]) {
        // Has to be collected before the loop below, which overwrites the page numbers it reports.
        const auto foreign = cars::foreign_pages(models);
        if (!foreign.empty()) reporter.info(fmt::format("  pages {{{}}} in the models --> the TPAGE", fmt::join(foreign, ", ")));
        for (auto& [number, model] : models) {
            for (auto& polygon : model.polygons) {
                // Negative numbers mark untextured polygons and stay as they are. Polygons with
                // the texture_animated flag keep their number as well.
                if (polygon.texture >= 0 && (polygon.flags & glb::polygon_flags::texture_animated) == 0) polygon.texture = 0;
            }
        }
    }
    // Gathered after the redirect, so pages that were replaced by the TPAGE no longer cause
    // warnings or loads.
    const auto used = cars::model_pages(models);
    // The set is sorted, so the loop starts at the first page from 1 up and stops at 10. With {0,
    // 3, 12} in use it warns about 3 only, and 12 is left to the shared pages below.
    for (auto it = used.lower_bound(1); it != used.end() && *it < 10; ++it) {
        reporter.warning(fmt::format("  page {} used - a car has only its TPAGE (0), untextured", *it));
    }
    const auto shared = cars::pages_from_ten(used);
    // Adds the shared pages to the same list, next to page 0.
    if (!shared.empty()) texture::load_texture_page(settings.game_dir, car_folder, "", shared, pages, reporter);
    return pages;
}

}  // namespace

// Only a few things end the conversion with an error: parameters that are missing or cannot be
// parsed, a failure in build_collision and a failure to write the glb. Missing models, textures or
// hull files are reported as warnings, and the car is written without them.
tavik::Result<ConvertedCar> Converter::convert_car(const ConvertSettings& settings, const std::string& car_folder_name,
                                                   const Reporter& reporter) {
    const auto cars_folder = files::find_ignoring_case(settings.game_dir, "cars");
    // If no cars folder is found, the plain path is used, and the missing parameter file is then
    // what gets reported.
    const std::filesystem::path car_folder = cars_folder.value_or(settings.game_dir / "cars") / car_folder_name;
    const auto parameters_path = files::find_ignoring_case(car_folder, "parameters.txt");
    if (!parameters_path) return Error("Parameters.txt missing");
    auto parsed = CarParams::parse(*parameters_path);
    if (!parsed) return parsed.error();
    const CarParams params = std::move(parsed).value();

    ConvertedCar car;
    car.key = tavik::utf8::to_lower(car_folder_name);
    if (const std::string* name = first_value(params, "Name")) car.name = *name;
    if (const auto car_class = params.top.number_of("Class")) {
        // Class is read as a general number, and the saturating cast keeps a value outside the
        // integer range at the nearest limit instead of overflowing.
        car.car_class = tavik::checked::saturating_cast<std::int64_t>(*car_class);
    }
    reporter.send(ReportLine{fmt::format("car {}  ·  {}", car.key, car.name), MessageKind::Title});

    reporter.step("1  Read the car files");
    reporter.file_read(*parameters_path);
    for (const std::string& warning : params.warnings) {
        reporter.warning(fmt::format("  parameters.txt {}", warning));
    }
    cars::CarModels models = read_models(settings, params, reporter);

    reporter.step("2  Texture (TPAGE --> png in the glb)");
    // This call also rewrites the page numbers inside models, so it has to run before the node
    // builder turns those models into meshes.
    const texture::TextureList pages = load_textures(settings, params, car_folder, models, reporter);

    reporter.step("3  Parts (Parameters.txt --> nodes at their offsets)");
    glb::GlbBuilder glb;
    glb::MeshBuilder meshes(pages, {}, settings);
    // The builder works on the same glb and meshes for all the following steps. Parts come first,
    // then the collision, and the root last.
    cars::CarNodeBuilder nodes(glb, meshes, models, params, settings.scale, reporter);
    nodes.build_parts();
    for (const std::string& line : nodes.part_lines()) reporter.info(line);

    reporter.step("4  Collision (.hul --> hidden convex hulls + spheres as JSON)");
    // Both values stay zero when there is no usable hull file, and build_root is then given these
    // zeros.
    float hull_volume = 0.0f;
    std::size_t sphere_count = 0;
    const std::string* coll = first_value(params, "COLL");
    const auto hull_path = coll != nullptr ? files::resolve_ignoring_case(settings.game_dir, *coll) : std::nullopt;
    if (!hull_path) {
        reporter.warning("  no COLL file - no collision");
    } else {
        reporter.file_read(*hull_path);
        if (auto hulls = reader::read_hull_file(*hull_path); !hulls) {
            reporter.warning(fmt::format("  {}: {} - no collision", *coll, hulls.error().to_string()));
        } else {
            auto collision = nodes.build_collision(*hulls);
            // Unlike a hull file that cannot be read, a failure while building the collision nodes
            // ends the conversion.
            if (!collision) return collision.error();
            hull_volume = collision->volume;
            sphere_count = collision->spheres;
            reporter.info(fmt::format(
                "  {}: {} hulls ({:.5f} m³), {} spheres (x, y, z, radius in dravon_spheres of the collision node)", *coll,
                collision->hulls, collision->volume, collision->spheres));
            if (collision->left_out > 0) reporter.warning(fmt::format("  {} hulls with broken values left out", collision->left_out));
        }
    }

    reporter.step("5  Write the car");
    // The root needs the sphere count and hull volume from step 4, so it can only be built after
    // the collision.
    const std::uint32_t root = nodes.build_root(car.key, sphere_count, hull_volume);
    car.glb_path = cars::car_glb_path(settings.assets_dir, car_folder_name);
    const std::uint32_t roots[] = {root};
    // The glb is written with this one root, and the success lines below are reported only once
    // writing has worked.
    if (auto written = glb::write_glb(glb, car.glb_path, roots, reporter); !written) return written.error();
    reporter.info(fmt::format(
        "  {} parts · {} materials · {} extras on the root (parameters in Dravon units, flat: vectors as _x _y _z)",
        nodes.children().size(), glb.materials().size(), nodes.root_extras_count()));
    reporter.file_written(car.glb_path);
    car.ground_offset = nodes.totals().ground_offset;
    return car;
}

}  // namespace dravon_converter
