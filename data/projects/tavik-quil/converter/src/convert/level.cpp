// One legacy level variant into its level glb, instance models, collision
// model and scene (Converter::convert_level).
#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "convert/clouds.hpp"
#include "convert/collision.hpp"
#include "convert/converter.hpp"
#include "convert/instance_files.hpp"
#include "convert/instances.hpp"
#include "convert/level_collision.hpp"
#include "convert/level_info.hpp"
#include "convert/level_textures.hpp"
#include "convert/lights.hpp"
#include "convert/mirror.hpp"
#include "convert/object_entries.hpp"
#include "convert/object_model_loading.hpp"
#include "convert/objects.hpp"
#include "convert/piano.hpp"
#include "convert/scene_file.hpp"
#include "convert/scene_sounds.hpp"
#include "convert/skybox.hpp"
#include "convert/start_car.hpp"
#include "convert/track.hpp"
#include "convert/wood_logo.hpp"
#include "convert/world_cells.hpp"
#include "core/legacy_content.hpp"
#include "core/extras_keys.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "dravon/object_types.hpp"
#include "glb/write_glb.hpp"
#include "helper/ascii.hpp"
#include "helper/checked.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter {

namespace json = tavik::json;

namespace {

using tavik::Error;

// The front end (menu) level: it has no start car.
constexpr std::string_view frontend_folder = "frontend";
// Also the scene file name of the extra scene that convert_level writes for the power up test
// level.
constexpr std::string_view powerup_test_scene = legacy_content::powerup_test_scene;

// A level entry taken apart: the folder under levels plus two independent flags, so one folder can
// give up to four variants.
struct LevelEntry {
    std::string folder;
    bool reversed = false;
    bool mirrored = false;

    // The scene name of the variant. The suffixes have a fixed order, so "toys/reversed/mirrored"
    // becomes "toys_reversed_mirrored" and the four variants of a folder never share a name.
    std::string output_name() const {
        std::string name = folder;
        if (reversed) name += "_reversed";
        if (mirrored) name += "_mirrored";
        return name;
    }
    // Starts with a space because the title line puts it straight after the folder name. The views
    // point at string literals, so they outlive the entry.
    std::string_view title_suffix() const {
        if (reversed && mirrored) return " (reversed, mirrored)";
        if (reversed) return " (reversed)";
        if (mirrored) return " (mirrored)";
        return "";
    }
};

// Takes the suffixes off from the end, "/mirrored" first because it stands last in a combined
// entry. "toys/reversed/mirrored" gives folder "toys" with both flags, while
// "toys/mirrored/reversed" would leave the folder as "toys/mirrored" with just the reversed flag.
// The match is case-sensitive.
LevelEntry parse_entry(std::string_view entry) {
    LevelEntry parsed;
    constexpr std::string_view mirrored = "/mirrored";
    constexpr std::string_view reversed = "/reversed";
    if (entry.ends_with(mirrored)) {
        parsed.mirrored = true;
        entry.remove_suffix(mirrored.size());
    }
    if (entry.ends_with(reversed)) {
        parsed.reversed = true;
        entry.remove_suffix(reversed.size());
    }
    parsed.folder = std::string(entry);
    return parsed;
}

// Everything read in step 1.
struct LevelFiles {
    // None when the level has no `.inf` or when it could not be read; the extras then get their
    // default values.
    std::optional<level::LevelInfo> info;
    reader::WorldFile world;
    // Empty without a `.rim` file, which also means that no mirror node is made.
    std::vector<reader::MirrorPlane> planes;
    // None without an `.ncp` file. The users of it pass a null pointer on in that case, so each of
    // them has to cope with a level without collision.
    std::optional<reader::CollisionFile> collision;
    instances::InstanceFiles instances;
    std::vector<reader::LightRecord> lights;
    // The `.fob` objects with their models; the sky box object names a borrowed sky.
    objects::LevelObjects game_objects;
};

// Red, green and blue of every corner times p / 100, kept in 0..255.
void scale_colours(reader::MeshBlock& mesh, std::int64_t percent) {
    // Works in whole numbers and drops the fraction: a channel of 99 at 50 % gives 49, and 200 at
    // 150 % gives 300, which is held at 255. A negative percentage ends at 0.
    for (auto& polygon : mesh.polygons) {
        for (auto& color : polygon.colors) {
            // The top byte is carried over as it is; the three shifts below cover the remaining
            // bytes one by one.
            std::uint32_t scaled = color & 0xFF000000u;
            for (int shift : {16, 8, 0}) {
                const std::int64_t channel = (color >> shift) & 0xFF;
                scaled |= static_cast<std::uint32_t>(std::clamp<std::int64_t>(channel * percent / 100, 0, 255)) << shift;
            }
            color = scaled;
        }
    }
}

// A whole-number value of the key; none otherwise.
std::optional<std::int64_t> whole_number(const level::LevelInfo& info, std::string_view key) {
    const auto values = level::info_values(info, key);
    // The count is tested before the first element is read. "50" and "50.0" pass, while "50.5",
    // "50 60" and text without a number give none, and the caller then leaves the colors alone.
    if (!values || values->size() != 1 || !std::isfinite((*values)[0]) || std::trunc((*values)[0]) != (*values)[0]) {
        return std::nullopt;
    }
    return tavik::checked::saturating_cast<std::int64_t>((*values)[0]);
}

// The `.inf` was read before the title, which shows the level's name.
tavik::Result<LevelFiles> read_level_files(const std::filesystem::path& game_dir, const std::filesystem::path& level_folder,
                                           const std::filesystem::path& variant_folder, const std::string& name,
                                           const std::optional<std::filesystem::path>& inf,
                                           std::optional<level::LevelInfo> info, const Reporter& reporter) {
    // Each file fills one field, and a field whose file is missing stays empty. The world file is
    // the exception: without it there is no level to convert.
    LevelFiles files;
    if (inf) {
        reporter.file_read(*inf);
        // May still be none here: convert_level holds the read error of a broken `.inf` and
        // reports that itself, so the file counts as read but nothing more is said.
        files.info = std::move(info);
    } else {
        reporter.warning("  no .inf file");
    }
    const auto w = files::find_ignoring_case(level_folder, name + ".w");
    if (!w) return Error(".w file missing");
    reporter.file_read(*w);
    DRAVON_READ(files.world, reader::read_world(*w).context(text::path_text(*w)));
    if (const auto rim = files::find_ignoring_case(level_folder, name + ".rim")) {
        reporter.file_read(*rim);
        DRAVON_READ(files.planes, reader::read_mirror_planes(*rim).context(text::path_text(*rim)));
    } else {
        reporter.info("  no .rim file - no mirror planes");
    }
    if (const auto ncp = files::find_ignoring_case(level_folder, name + ".ncp")) {
        reporter.file_read(*ncp);
        DRAVON_READ(files.collision, reader::read_collision_file(*ncp).context(text::path_text(*ncp)));
    } else {
        reporter.warning("  no .ncp file - the level collides with its visible mesh");
    }
    // The one read here that also gets the variant folder; world, mirror planes, collision,
    // objects and lights are looked up in the level folder for every variant.
    DRAVON_READ(files.instances, instances::read_instance_files(level_folder, variant_folder, name, reporter));
    if (const auto fob = files::find_ignoring_case(level_folder, name + ".fob")) {
        reporter.file_read(*fob);
        std::vector<reader::ObjectRecord> records;
        DRAVON_READ(records, reader::read_objects(*fob).context(text::path_text(*fob)));
        files.game_objects = objects::object_models(std::move(records), name, game_dir, reporter);
    } else {
        reporter.info("  no .fob file - no game objects");
    }
    if (const auto lit = files::find_ignoring_case(level_folder, name + ".lit")) {
        reporter.file_read(*lit);
        // Lights are optional, so a `.lit` that cannot be read costs a warning and leaves the list
        // empty instead of ending the conversion.
        if (auto lights = reader::read_lights(*lit)) {
            files.lights = std::move(*lights);
        } else {
            reporter.warning(fmt::format("  {}: {} - no lights", lit->string(), lights.error().to_string()));
        }
    }
    // The percentages are applied once all models are loaded and before the lights are baked in,
    // so they scale the models' own colors and not the light added later.
    if (files.info) {
        if (const auto percent = whole_number(*files.info, "INSTANCERGBPER")) {
            for (auto& model : files.instances.models) scale_colours(model.mesh, *percent);
            reporter.info(fmt::format("  instance colors × {} % (INSTANCERGBPER), {} models", *percent,
                                      files.instances.models.size()));
        }
        if (const auto percent = whole_number(*files.info, "MODELRGBPER")) {
            objects::LevelObjects& level_objects = files.game_objects;
            // Several objects can share one model. The set makes sure that each model is scaled
            // once; at 50 % a second pass would bring its colors down to 25 %.
            std::set<std::size_t> tinted;
            for (std::size_t i = 0; i < level_objects.objects.size() && i < level_objects.object_models.size(); ++i) {
                const auto& physics = objects::physics_object_types;
                const bool physics_object = std::find(physics.begin(), physics.end(),
                                                      level_objects.objects[i].object_type) != physics.end();
                const auto& model = level_objects.object_models[i];
                // An object may have no model, and its index is checked against the model list
                // before it is kept, because the loop below uses it unchecked.
                if (physics_object && model && *model < level_objects.models.size()) tinted.insert(*model);
            }
            for (const std::size_t model : tinted) scale_colours(level_objects.models[model].mesh, *percent);
            reporter.info(fmt::format("  physics object colors × {} % (MODELRGBPER), {} models - the cars get it in the game",
                                      *percent, tinted.size()));
        }
    }
    return files;
}

// Mirrors the loaded data in place, so it has to run before lights are baked and meshes are built.
// Start positions and track data are not part of LevelFiles: they are mirrored in steps 7 and 8.
// The object records are not touched here either; their placement is mirrored by placed_objects.
void mirror_level(LevelFiles& files, const Reporter& reporter) {
    reporter.step("1b  Mirror (left / right like the game's mirror mode)");
    mirror::mirror_world(files.world);
    mirror::mirror_planes(files.planes);
    if (files.collision) mirror::mirror_collision(*files.collision);
    mirror::mirror_instances(files.instances);
    mirror::mirror_lights(files.lights);
    for (motion::LoadedModel& model : files.game_objects.models) mirror::mirror_mesh(model.mesh);
    // The texture animations are shared by world, instances and objects, so their mirroring gets
    // the meshes of all three, already mirrored. The list holds plain pointers into the vectors,
    // which must not grow while it is in use.
    std::vector<const reader::MeshBlock*> meshes;
    for (const auto& mesh : files.world.meshes) meshes.push_back(&mesh.mesh);
    for (const auto& model : files.instances.models) meshes.push_back(&model.mesh);
    for (const auto& model : files.game_objects.models) meshes.push_back(&model.mesh);
    mirror::mirror_texture_animations(files.world.tex_anims, meshes, reporter);
    reporter.info(fmt::format("  world, collision, {} instances, {} objects, {} lights, {} mirror planes, start positions and "
                              "track data mirrored",
                              files.instances.instances.size(), files.game_objects.models.size(), files.lights.size(),
                              files.planes.size()));
}

// Loads in two passes into one list. The first takes the pages that world, instances, objects and
// texture animations use from the level; the second adds the pages that model_pages names for the
// instance and object models. Without such pages the second pass is skipped.
texture::TextureList load_textures(const ConvertSettings& settings, const std::filesystem::path& level_folder,
                                   const std::string& name, const LevelFiles& files, const LevelProgress& progress,
                                   const Reporter& reporter) {
    std::vector<const reader::MeshBlock*> meshes;
    for (const auto& mesh : files.world.meshes) meshes.push_back(&mesh.mesh);
    // Kept apart from `meshes` because the second pass must look at the models without the world.
    std::vector<const reader::MeshBlock*> models;
    for (const auto& model : files.instances.models) models.push_back(&model.mesh);
    for (const auto& model : files.game_objects.models) models.push_back(&model.mesh);
    meshes.insert(meshes.end(), models.begin(), models.end());
    const level::PageUse use = level::page_use(meshes, files.world.tex_anims);
    if (use.foreign_frame_pages > 0) {
        reporter.warning(fmt::format("  {} texture animation frames show pages outside 0 to {} - those frames stay untextured",
                                     use.foreign_frame_pages, level::own_page_count - 1));
    }
    // The loader's own 0 to 1 is mapped onto 0.08 to 0.25 of the whole level, so half of the pages
    // stand at 0.165.
    auto pages = level::load_level_pages(name, level_folder, use,
                                         [&](float f) { progress(0.08f + 0.17f * f); }, reporter);
    const auto shared = level::model_pages(models);
    if (!shared.empty()) texture::load_texture_page(settings.game_dir, level_folder, name, shared, pages, reporter);
    return pages;
}

// The scene extras: the root extras, with the reversed start values in place
// of the forward ones for the reversed variant.
json::Object scene_extras(const json::Object& root_extras, bool reversed, const Reporter& reporter) {
    // Works on a copy, since the root extras go into the glb with their forward values. The
    // reversed keys stay in the copy beside the replaced ones.
    json::Object extras = root_extras;
    if (!reversed) return extras;
    const std::pair<const char*, const char*> pairs[] = {{"start_pos_rev_x", "start_pos_x"},
                                                         {"start_pos_rev_y", "start_pos_y"},
                                                         {"start_pos_rev_z", "start_pos_z"},
                                                         {"start_rot_rev_y", "start_rot_y"},
                                                         {"start_grid_rev", "start_grid"}};
    for (const auto& [reverse_key, forward_key] : pairs) {
        // Each pair is handled on its own: an `.inf` with STARTPOSREV but no STARTROTREV gives the
        // reversed position with the forward rotation.
        if (const json::Value* value = root_extras.find(reverse_key)) {
            extras.set(forward_key, *value);
        } else {
            reporter.warning(fmt::format("  reversed: no {} in the .inf - the forward {} is used", reverse_key, forward_key));
        }
    }
    reporter.info("  reversed: start car and camera on STARTPOSREV / STARTROTREV");
    return extras;
}

}  // namespace

// Converts one entry and returns the path of its level glb. The steps build on each other: files
// are read, mirrored and lit in memory first, then the textures and cells are made from the
// result, then the glbs are written, and the scene that refers to them comes last. `progress` may
// be empty.
tavik::Result<std::string> Converter::convert_level(const ConvertSettings& caller_settings, const std::string& level_entry,
                                                    const Reporter& reporter, const LevelProgress& progress) {
    const LevelEntry entry = parse_entry(level_entry);
    const std::string& name = entry.folder;
    // The mirrored flag belongs to this entry, so it is set on a copy and the caller's settings
    // can serve the next entry.
    ConvertSettings settings = caller_settings;
    settings.mirrored = entry.mirrored;
    const std::filesystem::path levels_folder =
        files::find_ignoring_case(settings.game_dir, "levels").value_or(settings.game_dir / "levels");
    const std::filesystem::path level_folder = levels_folder / name;
    // Forward and mirrored variants share the level folder. A mirrored variant has no files of its
    // own; its data is the forward or reversed data turned around in memory.
    const std::filesystem::path variant_folder =
        entry.reversed ? files::find_ignoring_case(level_folder, "reversed").value_or(level_folder / "reversed") : level_folder;
    const bool frontend = tavik::ascii::equals_ignoring_case(name, frontend_folder);
    // Lets the steps below report without testing for an empty callback each time. The fractions
    // rise from step to step: 0.05 after reading, 0.25 to 0.65 for the cells, 0.7 for the level
    // glb, then 0.85 and 0.95 after instances and objects.
    const LevelProgress report_progress = [&](float fraction) {
        if (progress) progress(fraction);
    };

    const auto inf = files::find_ignoring_case(level_folder, name + ".inf");
    std::optional<level::LevelInfo> info;
    // Held back until the title has been sent, so that the warning appears under the level it
    // belongs to.
    std::optional<tavik::Error> info_error;
    if (inf) {
        auto read = level::read_info_file(*inf);
        if (read) {
            info = std::move(*read);
        } else {
            info_error = read.error();
        }
    }
    const std::string display_name = info ? level::info_name(*info).value_or("") : "";
    reporter.send(ReportLine{fmt::format("{}{}  ·  {}", name, entry.title_suffix(), display_name), MessageKind::Title});
    if (info_error) reporter.warning(fmt::format("  {} - the level keeps the default values", info_error->to_string()));

    reporter.step("1  Read the level files");
    LevelFiles files;
    // `info` is moved away here; from now on the level info is read through files.info.
    DRAVON_READ(files, read_level_files(settings.game_dir, level_folder, variant_folder, name, inf, std::move(info), reporter));
    // Has to come before the lights are baked: convert_lights works with light positions and
    // meshes, and both must be on the same side.
    if (entry.mirrored) mirror_level(files, reporter);
    report_progress(0.05f);

    reporter.step("2  World (.w)");
    level::report_world(files.world, settings.scale, reporter);

    reporter.step("2b  Lights (.lit --> added to the vertex colors like the game does at load)");
    // Changes the vertex colors, so it stands before the cells, instances and objects are built
    // from them. Lit instances and objects get models of their own, which is also why the mesh
    // pointers for the textures are collected after this step.
    const auto baked = lights::convert_lights(files.world.meshes, files.instances, files.game_objects, entry.mirrored,
                                              files.lights, entry.reversed ? "reversed" : "", reporter);
    reporter.info(fmt::format("  baked into {} world meshes, {} instances and {} objects (each lit one with a model of its own)",
                              baked.world_meshes, baked.instances, baked.objects));

    reporter.step("3  Textures (.bmp --> png in the glbs)");
    texture::TextureList pages = load_textures(settings, level_folder, name, files, report_progress, reporter);
    // Works on the loaded pages and therefore runs before the mesh builder is made from them.
    if (frontend) dravon_converter::frontend::wood_logo(pages, settings.source_project_dir, reporter);

    glb::GlbBuilder glb;
    glb::MeshBuilder builder(pages, files.world.tex_anims, settings);
    const auto groups = level::cell_groups(files.world, settings.scale);
    // The cells are built before the headings of steps 4 and 5 are sent, because the material
    // report and the node lines are results of this call.
    const level::BuiltCells cells = level::build_cells(glb, builder, files.world, groups, files.planes,
                                                       [&](float f) { report_progress(0.25f + 0.4f * f); });
    reporter.step("4  Materials");
    builder.report(reporter);
    reporter.step(fmt::format("5  Nodes (big cubes in {} m cells)", level::cell_size_metres));
    for (const auto& line : cells.lines) reporter.info(line);

    reporter.step("6  Mirror planes (.rim --> empty nodes with extras)");
    if (cells.unplaced_mirror_polygons > 0) {
        reporter.warning(fmt::format(
            "  {} polygons with the MIRROR flag lie on no mirror plane - material ends in _mirror without a number",
            cells.unplaced_mirror_polygons));
    }
    // Stays empty without mirror planes, so that the root node gets no child for them.
    std::optional<std::uint32_t> mirror_node;
    if (files.planes.empty()) {
        reporter.info("  none");
    } else {
        reporter.info(fmt::format("  {} mirror planes · the reflective polygons are the materials ending in _mirror<plane>",
                                  files.planes.size()));
        mirror_node = level::mirror_plane_nodes(glb, files.planes, cells.mirror_polygons, settings.scale, reporter);
    }

    reporter.step("7  Level info (.inf --> glb extras on the root node)");
    // Called even without an `.inf`: a null pointer still yields the level name, the scale and the
    // defaults.
    json::Object root_extras =
        level::level_info_extras(name, settings.scale, files.info ? &*files.info : nullptr, reporter);
    // Must run before scene_extras copies the start values. It turns the forward and the reversed
    // ones, so a start_pos_rev_x of 3 becomes -3 here and is then copied to start_pos_x for a
    // reversed and mirrored entry.
    if (entry.mirrored) level::mirror_start_values(root_extras);
    // The vertex colors already hold the baked light, but cars move and need the lights
    // themselves. Those that kept_for_cars accepts travel as JSON text in the extras.
    std::vector<reader::LightRecord> car_lights;
    for (const auto& light : files.lights) {
        if (lights::kept_for_cars(light)) car_lights.push_back(light);
    }
    std::string lights_text;
    DRAVON_READ(lights_text, lights::lights_json(car_lights, settings.scale));
    root_extras.set(dravon_extras::lights, lights_text);
    reporter.info(fmt::format("  {} of {} lights kept for the cars (extras dravon_lights)", car_lights.size(),
                              files.lights.size()));
    // Two sets from here on: root_extras goes onto the glb's root node, and `extras`, with the
    // start values of this variant, goes to the start car and the scene.
    const json::Object extras = scene_extras(root_extras, entry.reversed, reporter);

    reporter.step(fmt::format("8  Track ({}.taz zones, .pan position nodes, .fan AI nodes, .tri signs --> JSON strings on the "
                              "level object of the scene)",
                              entry.reversed ? "reversed/" : ""));
    json::Object track_texts;
    // Reads from the variant folder, so a reversed entry takes its track from the reversed files.
    // Each text is moved out of the returned list under its own key.
    for (auto& [key, text] : track::convert_track_data(variant_folder, name, settings.scale, entry.mirrored, reporter)) {
        track_texts.set(key, std::move(text));
    }

    reporter.step("9  Write the level");
    const std::string lower_name = tavik::utf8::to_lower(name);
    json::Array children;
    for (std::uint32_t node : cells.nodes) children.push_back(node);
    if (mirror_node) children.push_back(*mirror_node);
    // Counted now because the next statement moves the children into the root node.
    const std::size_t node_count = children.size();
    const std::uint32_t roots[] = {
        glb.add_node(json::Object{{"name", lower_name}, {"children", std::move(children)}, {"extras", root_extras}})};
    const auto level_glb = settings.level_dir(name) / (lower_name + ".glb");
    if (auto written = glb::write_glb(glb, level_glb, roots, reporter); !written) return written.error();
    report_progress(0.7f);
    reporter.info(fmt::format("  {} nodes · {} materials · {} textures · {} triangles", node_count, glb.materials().size(),
                              glb.texture_count(), cells.triangles));
    reporter.file_written(level_glb);

    reporter.step("10  Instances (.fin + .prm --> one glb per model)");
    json::Array instance_entries;
    // Instances and objects reuse the texture pages and animations of the level, which therefore
    // have to stay alive past the writing of the level glb.
    DRAVON_READ(instance_entries, instances::convert_instances(files.instances, name, pages, files.world.tex_anims, settings,
                                                               reporter, [&](float f) { report_progress(0.7f + 0.15f * f); }));
    report_progress(0.85f);

    reporter.step("11  Game objects (.fob --> one glb per model, markers for the rest)");
    json::Array scene_objects;
    DRAVON_READ(scene_objects, objects::convert_objects(files.game_objects, name, pages, files.world.tex_anims, settings,
                                                        reporter, [&](float f) { report_progress(0.85f + 0.1f * f); }));
    // Each laser's beam reaches the nearest collision polygon along its look.
    const std::vector<reader::ObjectRecord> placed = objects::placed_objects(files.game_objects.objects, entry.mirrored);
    // Relies on both lists having the same order, entry i of one being entry i of the other; the
    // smaller size bounds the loop. The piano is appended after the loop and so cannot shift the
    // pairing.
    for (std::size_t i = 0; i < std::min(placed.size(), scene_objects.size()); ++i) {
        if (placed[i].object_type != objects::laser_type) continue;
        // The records were placed for this variant, so in a mirrored level the ray starts on the
        // mirrored side and meets the mirrored collision.
        const float length =
            collision::ray_hit_distance(placed[i], files.collision ? &*files.collision : nullptr, settings.scale);
        json::Object& laser = *scene_objects[i].as_object();
        // The length is stored if the entry has an extras object; otherwise it appears in the
        // report alone.
        if (json::Value* extras = laser.find("extras"); extras != nullptr && extras->as_object() != nullptr) {
            extras->as_object()->set(dravon_extras::laser_length, length);
        }
        const json::Value* laser_name = laser.find("name");
        reporter.info(fmt::format("  {}: beam {:.2f} m",
                                  laser_name != nullptr && laser_name->as_string() != nullptr ? *laser_name->as_string()
                                                                                              : std::string("laser"),
                                  length));
    }
    // The piano plays the first sound of the level's bank. A level without a bank, or with an
    // empty one, passes none.
    const auto sound_bank = sounds::level_sound_bank(name);
    const std::optional<std::string> piano_sound =
        sound_bank && !sound_bank->empty() ? std::optional(sound_bank->front()) : std::nullopt;
    // Three outcomes: an error is reported and the level goes on without a piano, an empty result
    // means that there is none, and otherwise the entry joins the scene objects.
    if (auto piano = convert_piano(variant_folder, name, piano_sound, settings, reporter); !piano) {
        reporter.error(fmt::format("  piano: {}", piano.error().to_string()));
    } else if (*piano) {
        scene_objects.push_back(std::move(**piano));
    }
    report_progress(0.95f);

    reporter.step("12  Sky (sky_*.bmp or Clouds object --> box around the level)");
    json::Array sky;
    // Measured on the visible world after mirroring, so the sky is centred on the variant being
    // written.
    const level::LevelExtent extent = level::level_extent(files.world, settings.scale);
    if (extent.empty) reporter.warning("  the world has no vertices - the sky stands around the origin");
    // Sky bitmaps win over clouds, and the cloud conversion takes over when none are found. Either
    // way the scene gets exactly one sky entry.
    if (const auto sky_folder = skybox::find_sky_bitmaps(settings.game_dir, level_folder, files.game_objects.objects)) {
        json::Value entry;
        DRAVON_READ(entry, skybox::convert_skybox(*sky_folder, settings.level_dir(name) / "skybox.glb", name,
                                                  extent.centre, extent.half_size, settings, reporter));
        sky.push_back(std::move(entry));
    } else {
        json::Value entry;
        DRAVON_READ(entry, clouds::convert_clouds(files.game_objects.objects, name, extent.centre, extent.half_size,
                                                  root_extras, settings, reporter));
        sky.push_back(std::move(entry));
    }

    reporter.step("13  Collision (.ncp --> one invisible mesh per surface material)");
    std::optional<std::filesystem::path> collision_glb;
    // A collision file without polygons counts as none: no glb is written and the scene's
    // collision model stays empty.
    if (!files.collision || files.collision->polygons.empty()) {
        reporter.info("  none");
    } else {
        DRAVON_READ(collision_glb, level::write_collision_glb(*files.collision, name, settings, reporter));
    }

    reporter.step("14  Start car (STARTPOS of the .inf, on the .ncp floor)");
    std::optional<StartCarEntry> start_car;
    if (frontend) {
        reporter.info("  none in the frontend (the menu)");
    } else {
        // Gets `extras` and not root_extras, so the car of a reversed entry stands at the reversed
        // start.
        start_car = convert_start_car(settings, name, extras, files.collision ? &*files.collision : nullptr, reporter);
    }

    LevelScene scene;
    scene.level = name;
    scene.scene = entry.output_name();
    scene.level_model = level_glb;
    scene.collision_model = collision_glb;
    scene.instances = std::move(instance_entries);
    scene.sky = std::move(sky);
    scene.objects = std::move(scene_objects);
    scene.start_car = std::move(start_car);
    scene.level_info = extras;
    scene.extras = std::move(track_texts);
    const bool powerup_test = is_powerup_test_level(name);
    std::optional<LevelScene> powerup_scene;
    if (powerup_test) {
        // The copy has to be made before write_scene takes the original by move. It differs in its
        // scene name alone and points at the same models.
        powerup_scene = scene;
        powerup_scene->scene = std::string(powerup_test_scene);
    }

    reporter.step("15  Scene (.scene in the project folder)");
    DRAVON_CHECK(write_scene(std::move(scene), settings, reporter));
    if (powerup_scene) {
        reporter.step(fmt::format("16  Power up test ({}.scene: this arena once more)", powerup_test_scene));
        DRAVON_CHECK(write_scene(std::move(*powerup_scene), settings, reporter));
    }
    // Reached once the scene is written as well, so a returned path stands for a finished level.
    return level_glb.string();
}

}  // namespace dravon_converter
