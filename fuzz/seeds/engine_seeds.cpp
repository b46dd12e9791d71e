// Seeds of the engine's readers.

#include <bit>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <webp/encode.h>

#include "engine/state/resources/picture_bytes.hpp"
#include "engine/state/resources/sound_bytes.hpp"
#include "engine/state/scene/loader/gltf_builder.hpp"
#include "helper/json/write.hpp"
#include "seeds/seed_makers.hpp"
#include "state/scene/components/animation.hpp"
#include "state/scene/components/component_json.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene_controller/scene_controller_json.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"

namespace tavik::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The outer object is left open on purpose: whatever is appended has to begin with a comma and end
// with the closing brace.
const std::string project_head =
    R"({"format": {"generator": "test", "version": "1"}, "project": {"name": "Quil", "version": "1.2", "author": "",
        "description": "", "license": "", "url": "", "build": 7})";

// Has to stay below project_head: globals of one file are initialised in the order they are
// defined, and these strings are built from it. The second text lists one scene as an array and
// one as an object.
const std::vector<std::string> project_texts{
    project_head + R"(, "scenes": []})",
    project_head + R"(, "settings": {"rendering": 5, "audio": {"volume": 1}, "window": {},
        "input": {"mouse_capture": {"Never": null}}, "x": [1]},
        "scenes": [["a.scene"], {"path": "b.scene", "active": true, "preload": true, "extra": {"deep": [1]}}]})",
};

// The long text puts unusual forms side by side: extras with the key "a" twice, a child object
// written as an array of positional values with nulls in it, and a camera whose node is the parent
// object's uuid, "id".
const std::vector<std::string> scene_texts{
    R"({"name": "main"})",
    R"({"name": "s", "active": true, "settings": {"max_lights": 4},
        "lights": [{"id": 4, "uuid": "l", "name": "lamp", "enabled": true, "tags": {}, "pos": [0, 1, 0],
                    "dir": [0, 0, 0], "color": [1, 1, 1], "ground_color": [0, 0, 0], "intensity": 1, "range": 5,
                    "distance_based_intensity": false, "max_angle": 0, "light_type": "Point"}],
        "sounds": [{"uuid": "u", "name": "n", "source": "a.wav", "volume": 3}],
        "objects": [{"source": "m.glb", "uuid": "id", "name": "o", "options": {"reuse_materials_by_name": null},
                     "position": [1, 2.5, 3], "rotation": [0, 0, 0], "rotation_quat": [0, 0, 0, 1],
                     "scale": [1, 1, 1], "components": [{"type": "X"}], "extras": {"a": 1, "a": 2, "b": "t"},
                     "tags": ["t"], "objects": [["c.glb", null, "child", {}, [0, 0, 0], [0, 0, 0], null, [2, 2, 2]]]}],
        "cameras": [{"id": 0, "uuid": "c", "name": "follows", "enabled": true, "data": {}, "tags": {}, "node": "id"}]})",
};

// A car's scene entry written by the real writers: an object whose model stands
// for a car, with a Transformation, a Sound and an Animation whose sound link names
// the Transformation (no Sound), and the vehicle controller naming the object.
std::string written_car_scene() {
    const ComponentItem transform = ComponentItem::make_as<Transformation>("body");
    const ComponentItem sound = ComponentItem::make_as<Sound>("engine");
    const ComponentItem animation = ComponentItem::make_as<Animation>("wheels turning");
    // The link has to be set before the loop below writes the animation, or the text would lack
    // it. What write() returns lives only to the end of this statement, so nothing of it is held
    // when read() is called on the same item.
    component::as<Animation>(*animation.write())->sound_component = RefOrValue<ComponentItem>::value(transform);
    json::Array components;
    for (const ComponentItem& item : {transform, sound, animation}) {
        auto value = component_json::write_component(*item.read());
        // A component that cannot be written is left out, and the scene is built from the others.
        if (value) components.push_back(std::move(*value));
    }
    VehicleController vehicle;
    // Has to equal the "name" given to the object below, since this is how the controller points
    // at the car.
    vehicle.record.node_name = "car";
    vehicle.record.wheels.resize(4);
    json::Array controllers;
    if (auto value = scene_controller_json::write_scene_controller(vehicle)) controllers.push_back(std::move(*value));
    json::Object object;
    object.set("source", json::Value("car.glb"));
    object.set("uuid", json::Value("car-uuid"));
    object.set("name", json::Value("car"));
    object.set("options", json::Value(json::Object{}));
    // Each number is repeated for x, y and z: position and rotation become [0, 0, 0] and scale
    // becomes [1, 1, 1], as a scale of 0 would flatten the model.
    for (const auto& [key, value] : {std::pair{"position", 0.0}, std::pair{"rotation", 0.0}, std::pair{"scale", 1.0}})
        object.set(key, json::Value(json::Array{json::Value(value), json::Value(value), json::Value(value)}));
    object.set("components", json::Value(std::move(components)));
    json::Object scene;
    scene.set("name", json::Value("garage"));
    scene.set("objects", json::Value(json::Array{json::Value(std::move(object))}));
    scene.set("controller", json::Value(std::move(controllers)));
    auto text = json::to_text(json::Value(std::move(scene)), json::WriteOptions{});
    // A failed write gives an empty string, which the callers add like any other text; in
    // project_file_seeds the marker line would then have nothing after it.
    return text ? *text : std::string{};
}

// Runs one of stb's callback writers and gathers its output. The parameter is a plain function
// pointer, so only lambdas without captures fit; they reach the result through the context
// pointer.
Bytes collected(void (*write)(stbi_write_func*, void*)) {
    Bytes out;
    write(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            // stb may hand over a file in several pieces, so each is appended, and copied at once
            // because the data is only lent for the call.
            static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + size);
        },
        &out);
    return out;
}

// A 3x2 picture of distinct colours, alpha falling off.
const std::vector<std::uint8_t> rgba_pixels{255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 150,
                                            255, 255, 0, 100, 0, 255, 255, 50, 255, 255, 255, 0};

Bytes webp(bool lossless) {
    std::uint8_t* encoded = nullptr;
    // The stride of 12 is 3 pixels of 4 bytes. The encoder allocates the buffer and returns 0 on
    // failure; the pointer is then null and the result is an empty vector.
    const std::size_t size = lossless ? WebPEncodeLosslessRGBA(rgba_pixels.data(), 3, 2, 12, &encoded)
                                      : WebPEncodeRGBA(rgba_pixels.data(), 3, 2, 12, 75.0f, &encoded);
    Bytes out(encoded, encoded + size);
    // The buffer belongs to the WebP library's allocator, so it is copied into out first and
    // released here.
    WebPFree(encoded);
    return out;
}

}  // namespace

Seeds json_seeds() {
    Seeds seeds{text_bytes(R"({"a": [1, -2.5e-3, true, false, null], "b": {"c": "\u00e9\n\"x\""}, "d": []})"),
                text_bytes(R"([0, 1e308, -0.0, 123456789012345678901234567890, "\ud83d\ude00"])")};
    for (const auto& text : project_texts) seeds.push_back(text_bytes(text));
    for (const auto& text : scene_texts) seeds.push_back(text_bytes(text));
    return seeds;
}

// The last seed holds two files in one text. The name after its marker, garage.scene, is the path
// in the project's scene list, and the two have to stay equal for the scene to be found.
Seeds project_file_seeds() {
    Seeds seeds;
    for (const auto& text : project_texts) seeds.push_back(text_bytes(text));
    // A project and the scene it lists, in the feed's form.
    seeds.push_back(text_bytes(project_head + R"(, "scenes": [{"path": "garage.scene", "active": true}]})" +
                               "\n#--- garage.scene\n" + written_car_scene()));
    return seeds;
}

Seeds scene_file_seeds() {
    Seeds seeds;
    for (const auto& text : scene_texts) seeds.push_back(text_bytes(text));
    seeds.push_back(text_bytes(written_car_scene()));
    return seeds;
}

Seeds gltf_seeds() {
    testing_support::GltfBuilder plain;
    const auto [position, indices] = plain.triangle();
    // In the format string doubled braces come out as single ones, and each {} takes an accessor
    // number from the builder. The result is a run of members without outer braces, as gltf() and
    // glb() both take it.
    const std::string triangle_scene = fmt::format(
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{}}},"indices":{}}}]}}],)"
        R"("nodes":[{{"mesh":0,"name":"tri"}}],"scenes":[{{"nodes":[0]}}],"scene":0)",
        position, indices);

    // Normals, uvs, a textured material, a morph target, an animation of it and of the node.
    testing_support::GltfBuilder rich;
    const auto [rich_position, rich_indices] = rich.triangle();
    const int normal = rich.floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    const int uv = rich.floats({0, 0, 1, 0, 0, 1}, "VEC2", 2);
    const int morph = rich.floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    // Both animation samplers share these two key times, so each output needs two entries: two
    // weights for the single morph target, and two vectors that move the node from (0, 0, 0) to
    // (1, 2, 3).
    const int times = rich.floats({0, 1}, "SCALAR", 1);
    const int weights = rich.floats({0, 1}, "SCALAR", 1);
    const int moves = rich.floats({0, 0, 0, 1, 2, 3}, "VEC3", 3);
    const Bytes png = testing_support::png_bytes(2, 2, 4);
    // This is the number of a buffer view, not of an accessor, because a glTF image embedded in
    // the buffer is named by its view.
    const int image_view = rich.view(png.data(), png.size());
    // The ten arguments below fill the ten {} from left to right. All are ints, so a swapped pair
    // still compiles and only makes the file point at the wrong data.
    const std::string rich_scene = fmt::format(
        R"("meshes":[{{"primitives":[{{"attributes":{{"POSITION":{},"NORMAL":{},"TEXCOORD_0":{}}},"indices":{},)"
        R"("material":0,"targets":[{{"POSITION":{}}}]}}],"weights":[0.5]}}],)"
        R"("materials":[{{"name":"paint","pbrMetallicRoughness":{{"baseColorTexture":{{"index":0}}}},)"
        R"("alphaMode":"MASK","doubleSided":true}}],)"
        R"("textures":[{{"source":0,"sampler":0}}],"samplers":[{{"magFilter":9728,"wrapS":33071}}],)"
        R"("images":[{{"bufferView":{},"mimeType":"image/png"}}],)"
        R"("animations":[{{"samplers":[{{"input":{},"output":{}}},{{"input":{},"output":{},"interpolation":"STEP"}}],)"
        R"("channels":[{{"sampler":0,"target":{{"node":0,"path":"weights"}}}},)"
        R"({{"sampler":1,"target":{{"node":0,"path":"translation"}}}}]}}],)"
        R"("nodes":[{{"mesh":0,"name":"tri","children":[1]}},{{"name":"child","rotation":[0,0,0,1]}}],)"
        R"("scenes":[{{"nodes":[0]}}],"scene":0)",
        rich_position, normal, uv, rich_indices, morph, image_view, times, weights, times, moves);

    // Each scene goes out as JSON text and as binary glb built from the same members, so both
    // containers are read with equal content.
    const std::string gltf_text = plain.gltf(triangle_scene);
    const std::string rich_text = rich.gltf(rich_scene);
    return {text_bytes(gltf_text), plain.glb(triangle_scene), text_bytes(rich_text), rich.glb(rich_scene)};
}

// The OBJ text, then the material library after its marker line (as feed_obj splits them).
Seeds obj_seeds() {
    // OBJ counts vertices through the whole file: "bare" has 1 to 3, "first" 4 to 6 and "second" 7
    // to 10. A vertex added to an early object shifts the face numbers of all later ones. The last
    // face has four corners but only three uvs, so it uses uv 1 twice.
    const std::string objects = R"(mtllib box.mtl
o bare
v 0 0 2
v 1 0 2
v 0 1 2
f 1 2 3
o first
v 0 0 0
v 1 0 0
v 0 1 0
vn 0 0 1
usemtl paint
f 4//1 5//1 6//1
o second
v 0 0 1
v 1 0 1
v 0 1 1
v 1 1 1
vt 0 0
vt 1 0
vt 0 1
usemtl blue
f 7/1 8/2 9/3 10/1
)";
    // Transparency is given in two ways: paint uses d, blue uses Tr, which by custom counts the
    // other way, so Tr 0.25 matches d 0.75.
    const std::string library = R"(newmtl paint
Kd 0.5 0.25 1
Ka 9 9 9
Ns 20
d 0.5
Ni 1.5
illum 3
newmtl blue
Kd 0 0 1
Tr 0.25
)";
    // The first seed names a library that it does not bring along. In the second, the marker gets
    // a line of its own because the object text ends with a newline.
    return {text_bytes(objects), text_bytes(objects + "#--- box.mtl\n" + library)};
}

Seeds texture_seeds() {
    Seeds seeds;
    for (int channels = 1; channels <= 4; ++channels) seeds.push_back(testing_support::png_bytes(3, 2, channels));
    seeds.push_back(collected([](stbi_write_func* f, void* c) { stbi_write_bmp_to_func(f, c, 3, 2, 4, rgba_pixels.data()); }));
    seeds.push_back(collected([](stbi_write_func* f, void* c) { stbi_write_tga_to_func(f, c, 3, 2, 4, rgba_pixels.data()); }));
    seeds.push_back(
        collected([](stbi_write_func* f, void* c) { stbi_write_jpg_to_func(f, c, 3, 2, 4, rgba_pixels.data(), 90); }));
    seeds.push_back(collected([](stbi_write_func* f, void* c) {
        // Two rows of three RGB pixels, some brighter than 1, which 8-bit formats cannot hold.
        // Radiance run-length rows need a width of at least 8, so this one is stored flat; the 8
        // wide picture at the end covers the runs.
        const float pixels[3 * 2 * 3] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 0, 0, 0.5f, 0.5f, 4, 4, 4};
        stbi_write_hdr_to_func(f, c, 3, 2, 3, pixels);
    }));
    seeds.push_back(webp(false));
    seeds.push_back(webp(true));
    // Formats stb reads but does not write: a binary PNM and a one-pixel GIF.
    Bytes pnm = text_bytes("P6\n3 2\n255\n");
    for (std::size_t i = 0; i < rgba_pixels.size(); ++i) {
        // Skips each fourth byte, the alpha, since P6 stores RGB only: 24 bytes become the 18 that
        // 3 x 2 pixels need.
        if (i % 4 != 3) pnm.push_back(rgba_pixels[i]);
    }
    seeds.push_back(pnm);
    seeds.push_back({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, '!', 0xF9, 4, 1,
                     0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'});
    // A PSD, a Softimage picture and a Radiance picture in runs (wide enough for them).
    seeds.push_back(testing_support::picture_files::psd(4, 4, 48));
    seeds.push_back(testing_support::picture_files::pic(4, 4, 48));
    seeds.push_back(testing_support::picture_files::hdr(8, 2, 2));
    return seeds;
}

// car_sound_seeds appends these as well, so a seed added here also reaches the cars' reader.
Seeds sound_seeds() {
    using testing_support::WavLayout;
    Seeds seeds;
    WavLayout pcm;
    pcm.channels = 2;
    // Six samples in two channels are three frames, with both ends of the 16-bit range among them.
    pcm.samples = testing_support::pcm16({0, 16384, -32768, 32767, 100, -100});
    seeds.push_back(testing_support::build_wav(pcm));

    WavLayout bytes8;
    bytes8.bits = 8;
    // 8-bit WAV samples are unsigned: 128 is silence, 0 and 255 are the extremes.
    bytes8.samples = {0, 128, 255, 1};
    // Three bytes is an odd length. RIFF chunks start at even offsets, so a pad byte that the
    // chunk size does not count has to be skipped.
    bytes8.extra_chunk = {'a', 'b', 'c'};
    seeds.push_back(testing_support::build_wav(bytes8));

    WavLayout floats;
    floats.tag = 3;
    floats.bits = 32;
    for (const float v : {0.0f, 0.5f, -1.0f, 1.0f}) {
        const auto word = std::bit_cast<std::uint32_t>(v);
        // Writes the low byte first whatever the host's byte order: 0.5f is 0x3F000000 and becomes
        // 00 00 00 3F.
        for (int shift = 0; shift < 32; shift += 8) floats.samples.push_back(std::uint8_t(word >> shift));
    }
    seeds.push_back(testing_support::build_wav(floats));

    WavLayout extensible;
    extensible.tag = 0xFFFE;
    extensible.bits = 24;
    // Six bytes are two samples of 24 bits, so they have to be taken three at a time.
    extensible.samples = {0, 0, 0x80, 0xFF, 0xFF, 0x7F};
    seeds.push_back(testing_support::build_wav(extensible));

    seeds.push_back(testing_support::encode_ogg(testing_support::sine(1, 8000, 800, 440.0), 1, 8000));
    seeds.push_back(testing_support::encode_ogg(testing_support::sine(2, 11025, 400, 220.0), 2, 11025));
    return seeds;
}

}  // namespace tavik::fuzz
