#pragma once
// The project document: what wrote it, the project's descriptive data, the
// settings that hold for the whole project and its scene files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/json/record.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"
#include "state/project/project_data.hpp"

namespace tavik {

enum class MouseCaptureMode : std::uint8_t { Always, Fullscreen, Never };

template <>
struct json::EnumNames<MouseCaptureMode> {
    static constexpr std::string_view type = "MouseCaptureMode";
    static constexpr std::array<std::string_view, 3> names{"Always", "Fullscreen", "Never"};
};

struct ProjectFileFormat {
    std::string generator;
    std::string version;
    bool operator==(const ProjectFileFormat&) const = default;
};

struct AudioSettings {
    float volume = 1.0f;  // required in files
    bool operator==(const AudioSettings&) const = default;
};

struct WindowSettings {
    bool fullscreen = false;
    bool operator==(const WindowSettings&) const = default;
};

struct InputSettings {
    MouseCaptureMode mouse_capture = MouseCaptureMode::Always;
    bool operator==(const InputSettings&) const = default;
};

// Each section is absent when its key is missing or null.
struct ProjectSettings {
    // Kept unread: a bad record falls back to the defaults when applied, it
    // does not fail the project.
    std::optional<json::Value> rendering;
    std::optional<AudioSettings> audio;
    std::optional<WindowSettings> window;
    std::optional<InputSettings> input;
    bool operator==(const ProjectSettings&) const = default;
};

struct ProjectSceneRef {
    std::string path;  // relative to the project file's folder
    bool active = false;
    bool preload = false;
    bool operator==(const ProjectSceneRef&) const = default;
};

struct ProjectFile {
    ProjectFileFormat format;
    ProjectData project;
    ProjectSettings settings;
    std::vector<ProjectSceneRef> scenes;

    // The whole document; the error is the reader's message with line and column.
    static Result<ProjectFile> from_json(std::string_view text);
    // The document's text, which from_json reads back equal.
    Result<std::string> to_json() const;
};

// The stored keys the converter also writes when it lists a scene it made.
namespace project_file_keys {
inline constexpr std::string_view scenes = "scenes";
}  // namespace project_file_keys
namespace project_scene_ref_keys {
inline constexpr std::string_view path = "path";
inline constexpr std::string_view active = "active";
}  // namespace project_scene_ref_keys

// The stored fields of the records above.
const json::RecordForm<ProjectFileFormat>& record_form(const ProjectFileFormat*);
const json::RecordForm<ProjectData>& record_form(const ProjectData*);
const json::RecordForm<AudioSettings>& record_form(const AudioSettings*);
const json::RecordForm<WindowSettings>& record_form(const WindowSettings*);
const json::RecordForm<InputSettings>& record_form(const InputSettings*);
const json::RecordForm<ProjectSettings>& record_form(const ProjectSettings*);
const json::RecordForm<ProjectSceneRef>& record_form(const ProjectSceneRef*);
const json::RecordForm<ProjectFile>& record_form(const ProjectFile*);

}  // namespace tavik
