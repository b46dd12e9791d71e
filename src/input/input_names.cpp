/*
 * Links the input enums to their stored names by position: slot i of an enum's name array holds
 * the name of the variant numbered i. Each name_table() specialisation wraps one array in an
 * InputNameTable, and the readers in detail work on such a table and a plain index, so they need
 * not know the enum. The templates in the header pick the table and cast the index back to the
 * enum. A name or number that doesn't fit comes back as an Error, never as a catch-all variant.
 */
#include "input/input_names.hpp"

#include <array>
#include <string>

#include <fmt/format.h>

#include "helper/utf8.hpp"

namespace tavik::input {

namespace {

// Keep the order of MouseButton here. The assertions below compare sizes, so two swapped names
// would still build and each button would then be stored under the other's name. The last entry
// must match the literal that choosable_variants() filters out, or pickers would start to offer
// it.
constexpr std::array<std::string_view, 14> mouse_button_names = {
    "Left", "Right", "Middle", "Back", "Forward",
    "Other1", "Other2", "Other3", "Other4", "Other5", "Other6", "Other7", "Other8",
    "Unkown",
};

// LeftTrigger and RightTrigger occur in the axis table too, with numbers of their own:
// RightTrigger is 8 here and 7 there. A lookup searches a single table, so the two don't clash,
// but an index means nothing without its enum.
constexpr std::array<std::string_view, 20> gamepad_button_names = {
    "South", "East", "North", "West", "C", "Z",
    "LeftTrigger", "LeftBumper", "RightTrigger", "RightBumper",
    "Select", "Start", "Mode", "LeftThumb", "RightThumb",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
    "Unkown",
};

constexpr std::array<std::string_view, 9> gamepad_axis_names = {
    "LeftStickX", "LeftStickY", "RightStickX", "RightStickY",
    "DPadX", "DPadY", "LeftTrigger", "RightTrigger", "Unkown",
};

constexpr std::array<std::string_view, 8> modifier_names = {
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "LeftLogo", "RightLogo",
};

// Six names to a row, laid out like the enum, so a row's first number is six times the rows above
// it: the row starting with F8 has ten above it, which makes F8 60 and F12 64. Key0 comes after
// Key9, so Key1 is 0 and Key0 is 9. When a name is removed, lower the array size as well: a short
// list still compiles and leaves empty names at the end.
constexpr std::array<std::string_view, 378> key_names = {
    "Key1", "Key2", "Key3", "Key4", "Key5", "Key6",
    "Key7", "Key8", "Key9", "Key0", "Key11", "Key12",
    "A", "B", "C", "D", "E", "F",
    "G", "H", "I", "J", "K", "L",
    "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X",
    "Y", "Z", "Comma", "Period", "Grave", "Minus",
    "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Apostrophe",
    "Slash", "At", "Plus", "Star", "Pound", "F1",
    "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12", "F13",
    "F14", "F15", "F16", "F17", "F18", "F19",
    "F20", "F21", "F22", "F23", "F24", "F25",
    "F26", "F27", "F28", "F29", "F30", "F31",
    "F32", "F33", "F34", "F35", "Alt", "AltGraph",
    "CapsLock", "Control", "Fn", "FnLock", "NumLock", "ScrollLock",
    "Shift", "Symbol", "SymbolLock", "Meta", "Hyper", "Super",
    "Enter", "Tab", "Space", "ArrowDown", "ArrowLeft", "ArrowRight",
    "ArrowUp", "End", "Home", "PageDown", "PageUp", "Backspace",
    "Clear", "Copy", "CrSel", "Cut", "Delete", "EraseEof",
    "ExSel", "Insert", "Paste", "Redo", "Undo", "Accept",
    "Again", "Attn", "Cancel", "ContextMenu", "Escape", "Execute",
    "Find", "Help", "Pause", "Play", "Props", "Select",
    "ZoomIn", "ZoomOut", "BrightnessDown", "BrightnessUp", "Eject", "LogOff",
    "Power", "PowerOff", "PrintScreen", "Hibernate", "Standby", "WakeUp",
    "AllCandidates", "Alphanumeric", "CodeInput", "Compose", "Convert", "FinalMode",
    "GroupFirst", "GroupLast", "GroupNext", "GroupPrevious", "ModeChange", "NextCandidate",
    "NonConvert", "PreviousCandidate", "Process", "SingleCandidate", "HangulMode", "HanjaMode",
    "JunjaMode", "Eisu", "Hankaku", "Hiragana", "HiraganaKatakana", "KanaMode",
    "KanjiMode", "Katakana", "Romaji", "Zenkaku", "ZenkakuHankaku", "Soft1",
    "Soft2", "Soft3", "Soft4", "ChannelDown", "ChannelUp", "Close",
    "MailForward", "MailReply", "MailSend", "MediaClose", "MediaFastForward", "MediaPause",
    "MediaPlay", "MediaPlayPause", "MediaRecord", "MediaRewind", "MediaStop", "MediaTrackNext",
    "MediaTrackPrevious", "New", "Open", "Print", "Save", "SpellCheck",
    "AudioBalanceLeft", "AudioBalanceRight", "AudioBassBoostDown", "AudioBassBoostToggle", "AudioBassBoostUp", "AudioFaderFront",
    "AudioFaderRear", "AudioSurroundModeNext", "AudioTrebleDown", "AudioTrebleUp", "AudioVolumeDown", "AudioVolumeUp",
    "AudioVolumeMute", "MicrophoneToggle", "MicrophoneVolumeDown", "MicrophoneVolumeUp", "MicrophoneVolumeMute", "SpeechCorrectionList",
    "SpeechInputToggle", "LaunchApplication1", "LaunchApplication2", "LaunchCalendar", "LaunchContacts", "LaunchMail",
    "LaunchMediaPlayer", "LaunchMusicPlayer", "LaunchPhone", "LaunchScreenSaver", "LaunchSpreadsheet", "LaunchWebBrowser",
    "LaunchWebCam", "LaunchWordProcessor", "BrowserBack", "BrowserFavorites", "BrowserForward", "BrowserHome",
    "BrowserRefresh", "BrowserSearch", "BrowserStop", "AppSwitch", "Call", "Camera",
    "CameraFocus", "EndCall", "GoBack", "GoHome", "HeadsetHook", "LastNumberRedial",
    "Notification", "MannerMode", "VoiceDial", "TV", "TV3DMode", "TVAntennaCable",
    "TVAudioDescription", "TVAudioDescriptionMixDown", "TVAudioDescriptionMixUp", "TVContentsMenu", "TVDataService", "TVInput",
    "TVInputComponent1", "TVInputComponent2", "TVInputComposite1", "TVInputComposite2", "TVInputHDMI1", "TVInputHDMI2",
    "TVInputHDMI3", "TVInputHDMI4", "TVInputVGA1", "TVMediaContext", "TVNetwork", "TVNumberEntry",
    "TVPower", "TVRadioService", "TVSatellite", "TVSatelliteBS", "TVSatelliteCS", "TVSatelliteToggle",
    "TVTerrestrialAnalog", "TVTerrestrialDigital", "TVTimer", "AVRInput", "AVRPower", "ColorF0Red",
    "ColorF1Green", "ColorF2Yellow", "ColorF3Blue", "ColorF4Grey", "ColorF5Brown", "ClosedCaptionToggle",
    "Dimmer", "DisplaySwap", "DVR", "Exit", "FavoriteClear0", "FavoriteClear1",
    "FavoriteClear2", "FavoriteClear3", "FavoriteRecall0", "FavoriteRecall1", "FavoriteRecall2", "FavoriteRecall3",
    "FavoriteStore0", "FavoriteStore1", "FavoriteStore2", "FavoriteStore3", "Guide", "GuideNextDay",
    "GuidePreviousDay", "Info", "InstantReplay", "Link", "ListProgram", "LiveContent",
    "Lock", "MediaApps", "MediaAudioTrack", "MediaLast", "MediaSkipBackward", "MediaSkipForward",
    "MediaStepBackward", "MediaStepForward", "MediaTopMenu", "NavigateIn", "NavigateNext", "NavigateOut",
    "NavigatePrevious", "NextFavoriteChannel", "NextUserProfile", "OnDemand", "Pairing", "PinPDown",
    "PinPMove", "PinPToggle", "PinPUp", "PlaySpeedDown", "PlaySpeedReset", "PlaySpeedUp",
    "RandomToggle", "RcLowBattery", "RecordSpeedNext", "RfBypass", "ScanChannelsToggle", "ScreenModeNext",
    "Settings", "SplitScreenToggle", "STBInput", "STBPower", "Subtitle", "Teletext",
    "VideoModeNext", "Wink", "ZoomToggle", "Numpad0", "Numpad1", "Numpad2",
    "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8",
    "Numpad9", "NumpadAdd", "NumpadDivide", "NumpadDecimal", "NumpadComma", "NumpadEnter",
    "NumpadEquals", "NumpadMultiply", "NumpadSubtract", "NumpadLeftParen", "NumpadRightParen", "Unknown",
};

// Positive comes first because AxisDirection gives it the number 0.
constexpr std::array<std::string_view, 2> axis_direction_names = {"Positive", "Negative"};

// variant_count() is written by hand in the header, and all_variants() counts up to it while
// input_name() indexes these arrays. A count above the array size would make input_name() read
// past the end, so a mismatch stops the build here.
static_assert(mouse_button_names.size() == variant_count<MouseButton>());
static_assert(gamepad_button_names.size() == variant_count<GamepadButton>());
static_assert(gamepad_axis_names.size() == variant_count<GamepadAxis>());
static_assert(modifier_names.size() == variant_count<Modifier>());
static_assert(key_names.size() == variant_count<Key>());
// Ties the enum itself to the count: Unknown is the last variant, so its number must be 378 - 1. A
// key added to the enum alone pushes Unknown to 378 and fails here.
static_assert(static_cast<std::size_t>(Key::Unknown) == 377);

// Expects text that is already fit to show, since it goes into the message unchanged. For Key the
// message lists all 378 names.
std::string unknown_variant(const InputNameTable& table, std::string_view shown) {
    // Of the tables here just AxisDirection has two names; "Up" gives: unknown variant `Up`,
    // expected `Positive` or `Negative`.
    if (table.names.size() == 2) {
        return fmt::format("unknown variant `{}`, expected `{}` or `{}`", shown, table.names[0], table.names[1]);
    }
    std::string text = fmt::format("unknown variant `{}`, expected one of ", shown);
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        if (i > 0) text += ", ";
        text += fmt::format("`{}`", table.names[i]);
    }
    return text;
}

// Compares byte for byte from the front and returns the position, which is also the variant's
// number: "W" in the key table gives 34, while "w" isn't found.
std::size_t find_name(const InputNameTable& table, std::string_view name) {
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        if (table.names[i] == name) return i;
    }
    // The size is one past the last index, so it can't be confused with a hit. Callers must test
    // for it before they use the result as an index.
    return table.names.size();
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. It holds a span over the constant array above, not a copy; a table must therefore
// never be given a temporary array.
template <>
const InputNameTable& name_table<MouseButton>() {
    static const InputNameTable table{"enum MouseButton", mouse_button_names};
    return table;
}
template <>
const InputNameTable& name_table<GamepadButton>() {
    static const InputNameTable table{"enum GamepadButton", gamepad_button_names};
    return table;
}
template <>
const InputNameTable& name_table<GamepadAxis>() {
    static const InputNameTable table{"enum GamepadAxis", gamepad_axis_names};
    return table;
}
template <>
const InputNameTable& name_table<Modifier>() {
    static const InputNameTable table{"enum Modifier", modifier_names};
    return table;
}
template <>
const InputNameTable& name_table<Key>() {
    static const InputNameTable table{"enum Key", key_names};
    return table;
}

template <>
const InputNameTable& name_table<AxisDirection>() {
    static const InputNameTable table{"enum AxisDirection", axis_direction_names};
    return table;
}

namespace detail {

// The error repeats the name as it came in. Input that may not be valid UTF-8 belongs in
// read_bytes_index().
Result<std::size_t> read_name_index(const InputNameTable& table, std::string_view name) {
    const std::size_t index = find_name(table, name);
    if (index == table.names.size()) return Error(unknown_variant(table, name));
    return index;
}

Result<std::size_t> read_bytes_index(const InputNameTable& table, std::span<const std::uint8_t> bytes) {
    // Views the caller's bytes as characters without copying; the view isn't kept after the call.
    const std::string_view as_text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t index = find_name(table, as_text);
    // Invalid sequences are replaced only for the message, after the search has failed. The search
    // sees the raw bytes, so a repaired text can't turn into a match.
    if (index == table.names.size()) return Error(unknown_variant(table, utf8::replace_invalid(as_text, utf8::replacement_character)));
    return index;
}

Result<std::size_t> read_number_index(const InputNameTable& table, std::uint64_t number) {
    // Tested on the full 64 bits before the cast below, so a huge number can't be cut down to a
    // valid index. With the eight modifiers, 7 is accepted and 8 is refused.
    if (number >= table.names.size()) {
        return Error(fmt::format("invalid value: integer `{}`, expected variant index 0 <= i < {}", number,
                                 table.names.size()));
    }
    return static_cast<std::size_t>(number);
}

}  // namespace detail

}  // namespace tavik::input
