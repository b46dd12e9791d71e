/*
 * Turns the project document into records and back. Reading and writing both go through the form
 * tables below, which nest: the file's table leads to the format, project, settings and scene
 * reference tables, and the settings table to those of its sections. A key added to a table
 * therefore takes part in both directions at once.
 */
#include "state/project/project_file.hpp"

#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"

namespace tavik {

Result<ProjectFile> ProjectFile::from_json(std::string_view text) { return json::parse_as<ProjectFile>(text); }

// Two steps, record to value tree and tree to text; a failure comes back in the Result.
Result<std::string> ProjectFile::to_json() const { return json::to_text(json::to_value(*this)); }

using namespace json;

const RecordForm<ProjectFileFormat>& record_form(const ProjectFileFormat*) {
    static const RecordForm<ProjectFileFormat> form("ProjectFileFormat", {
        required("generator", &ProjectFileFormat::generator),
        required("version", &ProjectFileFormat::version),
    });
    return form;
}

const RecordForm<ProjectData>& record_form(const ProjectData*) {
    // All seven keys must be present, even if their strings are empty; "Untitled" and the struct's
    // other initial values do not stand in for a missing key.
    static const RecordForm<ProjectData> form("ProjectData", {
        required("name", &ProjectData::name),
        required("version", &ProjectData::version),
        required("author", &ProjectData::author),
        required("description", &ProjectData::description),
        required("license", &ProjectData::license),
        required("url", &ProjectData::url),
        required("build", &ProjectData::build),
    });
    return form;
}

const RecordForm<AudioSettings>& record_form(const AudioSettings*) {
    // A project may leave out the whole "audio" section, but one that has it must give the volume.
    static const RecordForm<AudioSettings> form("AudioSettings", {required("volume", &AudioSettings::volume)});
    return form;
}

const RecordForm<WindowSettings>& record_form(const WindowSettings*) {
    static const RecordForm<WindowSettings> form("WindowSettings", {with_default("fullscreen", &WindowSettings::fullscreen)});
    return form;
}

const RecordForm<InputSettings>& record_form(const InputSettings*) {
    static const RecordForm<InputSettings> form("InputSettings",
                                                {with_default("mouse_capture", &InputSettings::mouse_capture)});
    return form;
}

const RecordForm<ProjectSettings>& record_form(const ProjectSettings*) {
    // `rendering` is held as a raw json::Value, so its contents are not checked against the
    // Rendering form here; the other three sections are, and a bad one fails the document.
    static const RecordForm<ProjectSettings> form("ProjectSettings", {
        with_default("rendering", &ProjectSettings::rendering),
        with_default("audio", &ProjectSettings::audio),
        with_default("window", &ProjectSettings::window),
        with_default("input", &ProjectSettings::input),
    });
    return form;
}

const RecordForm<ProjectSceneRef>& record_form(const ProjectSceneRef*) {
    // An entry with nothing but a path is valid and is neither active nor preloaded.
    static const RecordForm<ProjectSceneRef> form("ProjectSceneRef", {
        required(project_scene_ref_keys::path, &ProjectSceneRef::path),
        with_default(project_scene_ref_keys::active, &ProjectSceneRef::active),
        with_default("preload", &ProjectSceneRef::preload),
    });
    return form;
}

const RecordForm<ProjectFile>& record_form(const ProjectFile*) {
    // "settings" may be missing, but "scenes" must be there; an empty list still passes this
    // table.
    static const RecordForm<ProjectFile> form("ProjectFile", {
        required("format", &ProjectFile::format),
        required("project", &ProjectFile::project),
        with_default("settings", &ProjectFile::settings),
        required(project_file_keys::scenes, &ProjectFile::scenes),
    });
    return form;
}

}  // namespace tavik
