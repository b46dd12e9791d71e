#include "state/project/project_file.hpp"

#include "helper/json/parse.hpp"
#include "helper/json/record.hpp"
#include "helper/json/write.hpp"

namespace tavik {

Result<ProjectFile> ProjectFile::from_json(std::string_view text) { return json::parse_as<ProjectFile>(text); }

Result<std::string> ProjectFile::to_json() const { return json::to_text(json::to_value(*this)); }

}  // namespace tavik

namespace tavik::json {

Result<ProjectFileFormat> Codec<ProjectFileFormat>::read(const Cursor& at) {
    ObjectReader r(at, "ProjectFileFormat");
    ProjectFileFormat f{.generator = r.required<std::string>("generator"), .version = r.required<std::string>("version")};
    return r.finish(std::move(f));
}

Value Codec<ProjectFileFormat>::write(const ProjectFileFormat& f) {
    return ObjectWriter().field("generator", f.generator).field("version", f.version).finish();
}

Result<ProjectData> Codec<ProjectData>::read(const Cursor& at) {
    ObjectReader r(at, "ProjectData");
    ProjectData p{
        .name = r.required<std::string>("name"),
        .version = r.required<std::string>("version"),
        .author = r.required<std::string>("author"),
        .description = r.required<std::string>("description"),
        .license = r.required<std::string>("license"),
        .url = r.required<std::string>("url"),
        .build = r.required<std::uint32_t>("build"),
    };
    return r.finish(std::move(p));
}

Value Codec<ProjectData>::write(const ProjectData& p) {
    return ObjectWriter()
        .field("name", p.name)
        .field("version", p.version)
        .field("author", p.author)
        .field("description", p.description)
        .field("license", p.license)
        .field("url", p.url)
        .field("build", p.build)
        .finish();
}

Result<AudioSettings> Codec<AudioSettings>::read(const Cursor& at) {
    ObjectReader r(at, "AudioSettings");
    AudioSettings a{.volume = r.required<float>("volume")};
    return r.finish(a);
}

Value Codec<AudioSettings>::write(const AudioSettings& a) { return ObjectWriter().field("volume", a.volume).finish(); }

Result<WindowSettings> Codec<WindowSettings>::read(const Cursor& at) {
    ObjectReader r(at, "WindowSettings");
    WindowSettings w{.fullscreen = r.optional("fullscreen", false)};
    return r.finish(w);
}

Value Codec<WindowSettings>::write(const WindowSettings& w) {
    return ObjectWriter().field("fullscreen", w.fullscreen).finish();
}

Result<InputSettings> Codec<InputSettings>::read(const Cursor& at) {
    ObjectReader r(at, "InputSettings");
    InputSettings i{.mouse_capture = r.optional("mouse_capture", MouseCaptureMode::Always)};
    return r.finish(i);
}

Value Codec<InputSettings>::write(const InputSettings& i) {
    return ObjectWriter().field("mouse_capture", i.mouse_capture).finish();
}

Result<ProjectSettings> Codec<ProjectSettings>::read(const Cursor& at) {
    ObjectReader r(at, "ProjectSettings");
    ProjectSettings s{
        .rendering = r.optional<Value>("rendering"),
        .audio = r.optional<AudioSettings>("audio"),
        .window = r.optional<WindowSettings>("window"),
        .input = r.optional<InputSettings>("input"),
    };
    return r.finish(std::move(s));
}

Value Codec<ProjectSettings>::write(const ProjectSettings& s) {
    return ObjectWriter()
        .field("rendering", s.rendering)
        .field("audio", s.audio)
        .field("window", s.window)
        .field("input", s.input)
        .finish();
}

Result<ProjectSceneRef> Codec<ProjectSceneRef>::read(const Cursor& at) {
    ObjectReader r(at, "ProjectSceneRef");
    ProjectSceneRef s{
        .path = r.required<std::string>("path"),
        .active = r.optional("active", false),
        .preload = r.optional("preload", false),
    };
    return r.finish(std::move(s));
}

Value Codec<ProjectSceneRef>::write(const ProjectSceneRef& s) {
    return ObjectWriter().field("path", s.path).field("active", s.active).field("preload", s.preload).finish();
}

Result<ProjectFile> Codec<ProjectFile>::read(const Cursor& at) {
    ObjectReader r(at, "ProjectFile");
    ProjectFile f{
        .format = r.required<ProjectFileFormat>("format"),
        .project = r.required<ProjectData>("project"),
        .settings = r.optional("settings", ProjectSettings{}),
        .scenes = r.required<std::vector<ProjectSceneRef>>("scenes"),
    };
    return r.finish(std::move(f));
}

Value Codec<ProjectFile>::write(const ProjectFile& f) {
    return ObjectWriter()
        .field("format", f.format)
        .field("project", f.project)
        .field("settings", f.settings)
        .field("scenes", f.scenes)
        .finish();
}

}  // namespace tavik::json
