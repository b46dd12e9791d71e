#pragma once
// The project document: what wrote it, the project's descriptive data, the
// settings that hold for the whole project and its scene files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/json/codec.hpp"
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

template <>
struct json::Codec<ProjectFileFormat> {
    static Result<ProjectFileFormat> read(const Cursor& at);
    static Value write(const ProjectFileFormat& format);
};
template <>
struct json::Codec<ProjectData> {
    static Result<ProjectData> read(const Cursor& at);
    static Value write(const ProjectData& data);
};
template <>
struct json::Codec<AudioSettings> {
    static Result<AudioSettings> read(const Cursor& at);
    static Value write(const AudioSettings& audio);
};
template <>
struct json::Codec<WindowSettings> {
    static Result<WindowSettings> read(const Cursor& at);
    static Value write(const WindowSettings& window);
};
template <>
struct json::Codec<InputSettings> {
    static Result<InputSettings> read(const Cursor& at);
    static Value write(const InputSettings& input);
};
template <>
struct json::Codec<ProjectSettings> {
    static Result<ProjectSettings> read(const Cursor& at);
    static Value write(const ProjectSettings& settings);
};
template <>
struct json::Codec<ProjectSceneRef> {
    static Result<ProjectSceneRef> read(const Cursor& at);
    static Value write(const ProjectSceneRef& ref);
};
template <>
struct json::Codec<ProjectFile> {
    static Result<ProjectFile> read(const Cursor& at);
    static Value write(const ProjectFile& file);
};

}  // namespace tavik
