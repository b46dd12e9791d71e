// Loading one glb against the glTF library's bare parse of the same file, in
// the same run: each round times the reference and then our load, and the
// counters give the medians and their ratio. Goals: at most 2x the bare parse
// on a small file; at most 1.5x the bare parse plus the picture's decode on a
// large one (200,000 triangles with normals and uvs, a 1024x1024 picture).
// Load settings: no mip chains, no size limit, unused textures dropped, no
// known textures or materials; the console log is off.
//
// A scene naming one glb many times against as many bare parses, in the same
// run: 1,000 objects of the small file, 10 of the large one. Goal: the scene
// load takes less than the bare parses. Timed is the worker's whole load of
// the scene (models built, build job posted), not the placement on the main
// thread; settings as above, the materials not reused by name. A third
// benchmark times the whole project load, placement included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/scene/loader/loader.hpp"
#include "state/scene/scene.hpp"
#include "state/state.hpp"
#include "bench_timing.hpp"

namespace {

using namespace tavik;
using Bytes = std::vector<std::uint8_t>;

template <typename T>
void append(Bytes& out, const std::vector<T>& values) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(values.data());
    out.insert(out.end(), begin, begin + values.size() * sizeof(T));
    out.resize((out.size() + 3) / 4 * 4, 0);
}

void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A picture with a gradient and noise, so that it compresses as photos do.
Bytes png_picture(int side) {
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 3);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        pixels[i] = static_cast<std::uint8_t>((i / 3 % side) * 255 / side / 2 + (noise >> 27));
    }
    Bytes out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
        },
        &out, side, side, 3, pixels.data(), side * 3);
    return out;
}

// Extras as the converter writes them: engine keys and a car's parameters
// (whole numbers, fractions, flags, names, triples split into _x, _y, _z).
std::string converted_extras(int parameters) {
    std::string text = R"("tavik_collision":true,"tavik_body_type":"dynamic","tavik_shape":"convex_hull",)"
                       R"("tavik_density":0.35,"tavik_friction":1,"dravon_kind":"car")";
    for (int i = 0; i < parameters; ++i) {
        switch (i % 4) {
            case 0: text += fmt::format(R"(,"dravon_param_{}":{})", i, i * 37); break;
            case 1: text += fmt::format(R"(,"dravon_param_{}":{})", i, 0.125 * i + 0.01); break;
            case 2: text += fmt::format(R"(,"dravon_param_{}":{})", i, i % 8 == 2 ? "true" : "false"); break;
            default:
                for (const char* axis : {"x", "y", "z"}) text += fmt::format(R"(,"dravon_param_{}_{}":{})", i, axis, 1.5 * i);
        }
    }
    return text;
}

// A glb of a grid of columns x rows quads (two triangles each) with
// positions, normals and uvs, and a material showing one embedded picture;
// with `parameters`, its node, mesh, material and picture carry extras as a
// converted car's do.
Bytes grid_glb(int columns, int rows, int picture_side, int parameters = 0) {
    std::vector<float> positions, normals, uvs;
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x) {
            positions.insert(positions.end(), {float(x), 0.1f * float((x * 7 + y * 3) % 5), float(y)});
            normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
            uvs.insert(uvs.end(), {float(x) / float(columns), float(y) / float(rows)});
        }
    }
    std::vector<std::uint32_t> indices;
    const auto corner = [columns](int x, int y) { return std::uint32_t(y * (columns + 1) + x); };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            indices.insert(indices.end(), {corner(x, y), corner(x, y + 1), corner(x + 1, y)});
            indices.insert(indices.end(), {corner(x + 1, y), corner(x, y + 1), corner(x + 1, y + 1)});
        }
    }
    const Bytes picture = png_picture(picture_side);
    Bytes bin;
    std::vector<std::size_t> offsets;
    const auto add = [&](auto& list) {
        offsets.push_back(bin.size());
        append(bin, list);
    };
    add(positions);
    add(normals);
    add(uvs);
    add(indices);
    offsets.push_back(bin.size());
    bin.insert(bin.end(), picture.begin(), picture.end());
    bin.resize((bin.size() + 3) / 4 * 4, 0);
    const std::size_t vertices = positions.size() / 3;
    const float max_x = float(columns), max_z = float(rows);
    const std::string node_extras = parameters > 0 ? ",\"extras\":{" + converted_extras(parameters) + "}" : "";
    const std::string small_extras =
        parameters > 0 ? R"(,"extras":{"dravon_surface":"tarmac","dravon_grip":0.85,"tavik_friction":0.9})" : "";
    std::string json = fmt::format(
        R"({{"asset":{{"version":"2.0"}},"scene":0,"scenes":[{{"nodes":[0]}}],"nodes":[{{"name":"grid","mesh":0{15}}}],)"
        R"("meshes":[{{"name":"grid","primitives":[{{"attributes":{{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2}},"indices":3,"material":0}}]{16}}}],)"
        R"("materials":[{{"name":"ground","pbrMetallicRoughness":{{"baseColorTexture":{{"index":0}}}}{16}}}],)"
        R"("textures":[{{"source":0}}],"images":[{{"name":"ground","bufferView":4,"mimeType":"image/png"{16}}}],)"
        R"("accessors":[{{"bufferView":0,"componentType":5126,"count":{0},"type":"VEC3","min":[0,0,0],"max":[{1},0.4,{2}]}},)"
        R"({{"bufferView":1,"componentType":5126,"count":{0},"type":"VEC3"}},)"
        R"({{"bufferView":2,"componentType":5126,"count":{0},"type":"VEC2"}},)"
        R"({{"bufferView":3,"componentType":5125,"count":{3},"type":"SCALAR"}}],)"
        R"("bufferViews":[{{"buffer":0,"byteOffset":{4},"byteLength":{5}}},{{"buffer":0,"byteOffset":{6},"byteLength":{7}}},)"
        R"({{"buffer":0,"byteOffset":{8},"byteLength":{9}}},{{"buffer":0,"byteOffset":{10},"byteLength":{11}}},)"
        R"({{"buffer":0,"byteOffset":{12},"byteLength":{13}}}],"buffers":[{{"byteLength":{14}}}]}})",
        vertices, max_x, max_z, indices.size(), offsets[0], positions.size() * 4, offsets[1], normals.size() * 4,
        offsets[2], uvs.size() * 4, offsets[3], indices.size() * 4, offsets[4], picture.size(), bin.size(),
        node_extras, small_extras);
    json.resize((json.size() + 3) / 4 * 4, ' ');
    Bytes glb;
    put32(glb, 0x46546C67);  // "glTF"
    put32(glb, 2);
    put32(glb, std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
    put32(glb, std::uint32_t(json.size()));
    put32(glb, 0x4E4F534A);  // "JSON"
    glb.insert(glb.end(), json.begin(), json.end());
    put32(glb, std::uint32_t(bin.size()));
    put32(glb, 0x004E4942);  // "BIN"
    glb.insert(glb.end(), bin.begin(), bin.end());
    return glb;
}

// Written once per process into a folder the resources look-up accepts.
std::string model_file(const std::string& name, int columns, int rows, int picture_side, int parameters = 0) {
    const auto folder = std::filesystem::temp_directory_path() / "tavik_model_load_bench";
    std::filesystem::create_directories(folder);
    resources::add_folder(folder.string());
    const auto path = folder / name;
    const Bytes glb = grid_glb(columns, rows, picture_side, parameters);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(glb.data()), std::streamsize(glb.size()));
    return path.string();
}

bool keep_image_undecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                          void*) {
    return true;
}

// The reference: the glTF library's own parse of the file, pictures left
// encoded; with `decode`, then the picture decoded to RGBA8.
void bare_parse(const std::string& path, bool decode) {
    tinygltf::Model document;
    tinygltf::TinyGLTF parser;
    parser.SetImageLoader(&keep_image_undecoded, nullptr);
    std::string error, warning;
    if (!parser.LoadBinaryFromFile(&document, &error, &warning, path)) std::abort();
    if (!decode) return;
    for (const auto& image : document.images) {
        const auto& view = document.bufferViews[std::size_t(image.bufferView)];
        const auto* bytes = document.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset;
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(bytes, int(view.byteLength), &w, &h, &channels, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

using tavik::bench::median;

template <typename F>
double seconds(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void measure_against_reference(benchmark::State& state, const std::string& path, bool reference_decodes) {
    console_log::set_console_enabled(false);
    ModelLoadRequest request;
    request.path = path;
    request.extension = "glb";
    std::vector<double> ours, reference;
    for (auto _ : state) {
        reference.push_back(seconds([&] { bare_parse(path, reference_decodes); }));
        ours.push_back(seconds([&] {
            auto model = loader::load_model_file(request);
            if (!model) std::abort();
            benchmark::DoNotOptimize(model);
        }));
    }
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["reference_ms"] = median(reference) * 1e3;
    state.counters["ratio"] = median(ours) / median(reference);
}

// A scene of `count` objects all naming the file, loaded by the scene load
// worker as a project load runs it; against `count` bare parses of the file.
void measure_scene_against_reference(benchmark::State& state, const std::string& path, int count) {
    console_log::set_console_enabled(false);
    const std::filesystem::path model(path);
    SceneFile file;
    file.name = "bench";
    for (int i = 0; i < count; ++i) {
        SceneObject object;
        object.name = fmt::format("object {}", i);
        object.source = model.filename().string();
        file.objects.push_back(std::move(object));
    }
    const std::string scene_path = (model.parent_path() / "bench.scene").generic_string();
    std::vector<double> ours, reference;
    for (auto _ : state) {
        reference.push_back(seconds([&] {
            for (int i = 0; i < count; ++i) bare_parse(path, false);
        }));
        ExecutionQueue queue;  // holds the posted build job until the round ends
        SceneLoadJob job{.label = "bench",
                         .requests = {SceneFileRequest{file, 1, scene_path}},
                         .scene_ids = {1},
                         .loading_flag = LoadingFlag::make(false),
                         .progress = ProgressCell::make(0.0f),
                         .status = LoadStatusHandle::make(),
                         .queue = queue,
                         .known_textures = {},
                         .known_sounds = {},
                         .create_mipmaps = false,
                         .max_texture_resolution = 0,
                         .project_folder = model.parent_path().generic_string(),
                         .load_model = engine_model_loader(),
                         .callback = {}};
        ours.push_back(seconds([&] { project_loader::scene_load_worker(std::move(job)); }));
    }
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["reference_ms"] = median(reference) * 1e3;
    state.counters["ratio"] = median(ours) / median(reference);
}

// The small model: 512 triangles, a 64x64 picture, and extras as a
// converted car carries them (about 150 on its node, a few elsewhere).
constexpr int small_parameters = 100;

// The small model; the reference is the bare parse.
void BM_LoadSmallGlbAgainstBareParse(benchmark::State& state) {
    static const std::string path = model_file("small.glb", 16, 16, 64, small_parameters);
    measure_against_reference(state, path, false);
}
BENCHMARK(BM_LoadSmallGlbAgainstBareParse)->Unit(benchmark::kMillisecond);

// 200,000 triangles and a 1024x1024 picture; the reference is the bare parse
// plus the picture's decode.
void BM_LoadLargeGlbAgainstBareParseAndDecode(benchmark::State& state) {
    static const std::string path = model_file("large.glb", 500, 200, 1024);
    measure_against_reference(state, path, true);
}
BENCHMARK(BM_LoadLargeGlbAgainstBareParseAndDecode)->Unit(benchmark::kMillisecond);

// 1,000 objects of the small file against 1,000 bare parses of it.
void BM_SceneOfOneSmallGlbAgainstBareParses(benchmark::State& state) {
    static const std::string path = model_file("small.glb", 16, 16, 64, small_parameters);
    measure_scene_against_reference(state, path, 1000);
}
BENCHMARK(BM_SceneOfOneSmallGlbAgainstBareParses)->Unit(benchmark::kMillisecond);

// The whole load of a project whose one scene holds 1,000 objects of the
// small model, as the shell runs it: the project file opened, the scene file
// read, the models loaded on the worker (run at once here) and the scene built
// on the main thread from the posted job, until the scene is loaded; against
// 1,000 bare parses of the file. The objects name one file (Arg 0) or 1,000
// copies of it, one each (Arg 1), whose bare parses are of those copies.
// Goal: below 1x. `placement_ms` is the main thread's part.
void BM_ProjectOpenOfASceneOfSmallGlbsAgainstBareParses(benchmark::State& state) {
    static const std::string path = model_file("small.glb", 16, 16, 64, small_parameters);
    constexpr int count = 1000;
    const bool distinct = state.range(0) != 0;
    console_log::set_console_enabled(false);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<std::string> sources;
    for (int i = 0; i < count; ++i) {
        if (!distinct) {
            sources.push_back("small.glb");
            continue;
        }
        sources.push_back(fmt::format("small_copy_{}.glb", i));
        std::filesystem::copy_file(path, folder / sources.back(), std::filesystem::copy_options::overwrite_existing);
    }
    {
        std::string objects;
        for (int i = 0; i < count; ++i) {
            if (i > 0) objects += ",";
            objects += fmt::format(R"({{"name":"object {}","source":"{}","options":{{}},)"
                                   R"("position":[{},0,0],"rotation":[0,0,0],"scale":[1,1,1]}})",
                                   i, sources[static_cast<std::size_t>(i)], i * 2);
        }
        std::ofstream(folder / "bench_open.scene") << R"({"name":"bench","objects":[)" << objects << "]}";
        std::ofstream(folder / "bench_open.project")
            << R"({"format":{"generator":"bench","version":"1"},"project":{"name":"bench","version":"1","author":"",)"
               R"("description":"","license":"","url":"","build":1},"scenes":[{"path":"bench_open.scene","active":true}]})";
    }
    const std::string project = (folder / "bench_open.project").generic_string();
    std::vector<double> ours, reference, placement;
    for (auto _ : state) {
        reference.push_back(seconds([&] {
            for (const std::string& source : sources) bare_parse((folder / source).generic_string(), false);
        }));
        auto engine_state = std::make_unique<State>();
        ProjectLoader loader(engine_model_loader(), [](std::function<void()> body) { body(); });
        double main_thread = 0.0;
        ours.push_back(seconds([&] {
            if (!loader.open_project(*engine_state, project)) std::abort();
            main_thread = seconds([&] { engine_state->execution_queue.drain(*engine_state); });
        }));
        placement.push_back(main_thread);
        const Scene* scene = engine_state->scenes.empty() ? nullptr : engine_state->scenes.front().get();
        if (!scene || scene->load_state != Scene::Loaded || scene->nodes.size() != std::size_t(count)) {
            state.SkipWithError("the scene did not load");
            return;
        }
    }
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["placement_ms"] = median(placement) * 1e3;
    state.counters["reference_ms"] = median(reference) * 1e3;
    state.counters["ratio"] = median(ours) / median(reference);
}
BENCHMARK(BM_ProjectOpenOfASceneOfSmallGlbsAgainstBareParses)
    ->ArgName("distinct_files")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// 10 objects of the large file against 10 bare parses of it.
void BM_SceneOfOneLargeGlbAgainstBareParses(benchmark::State& state) {
    static const std::string path = model_file("large.glb", 500, 200, 1024);
    measure_scene_against_reference(state, path, 10);
}
BENCHMARK(BM_SceneOfOneLargeGlbAgainstBareParses)->Unit(benchmark::kMillisecond);

}  // namespace
