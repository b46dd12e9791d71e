#pragma once
// The settings of the open project in force. Opening a project takes its
// file's settings over; the frame step hands each change to the window, the
// GPU and the audio output, clearing its mark.

#include "state/project/project_file.hpp"
#include "state/project/rendering.hpp"

namespace tavik {

struct ProjectSettingsInForce {
    RenderingInForce rendering;
    GpuLimits gpu_limits;  // filled by the shell from the adapter
    float volume = 1.0f;
    bool volume_changed = false;
    bool fullscreen = false;
    bool fullscreen_changed = false;
    MouseCaptureMode mouse_capture = MouseCaptureMode::Always;
};

}  // namespace tavik
