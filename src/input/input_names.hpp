#pragma once
// The stored names of every key, mouse button, gamepad button, gamepad axis and
// modifier. A variant's number indexes the press tables of the input state; its
// name is what project and scene files hold and what the inspector shows. The
// catch-all of MouseButton, GamepadButton and GamepadAxis is spelled "Unkown"
// on purpose: stored files carry that spelling. Key's catch-all is "Unknown".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "helper/result.hpp"

namespace tavik::input {

enum class MouseButton : std::uint8_t {
    Left, Right, Middle, Back, Forward,
    Other1, Other2, Other3, Other4, Other5, Other6, Other7, Other8,
    Unkown,
};

enum class GamepadButton : std::uint8_t {
    South, East, North, West, C, Z,
    LeftTrigger, LeftBumper, RightTrigger, RightBumper,
    Select, Start, Mode, LeftThumb, RightThumb,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Unkown,
};

enum class GamepadAxis : std::uint8_t {
    LeftStickX, LeftStickY, RightStickX, RightStickY, DPadX, DPadY, LeftTrigger, RightTrigger,
    Unkown,
};

enum class Modifier : std::uint8_t {
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, LeftLogo, RightLogo,
};

// The number of a Key is its key code in the keyboard table (F12 is 64, Enter 102).
enum class Key : std::uint16_t {
    Key1, Key2, Key3, Key4, Key5, Key6,
    Key7, Key8, Key9, Key0, Key11, Key12,
    A, B, C, D, E, F,
    G, H, I, J, K, L,
    M, N, O, P, Q, R,
    S, T, U, V, W, X,
    Y, Z, Comma, Period, Grave, Minus,
    Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe,
    Slash, At, Plus, Star, Pound, F1,
    F2, F3, F4, F5, F6, F7,
    F8, F9, F10, F11, F12, F13,
    F14, F15, F16, F17, F18, F19,
    F20, F21, F22, F23, F24, F25,
    F26, F27, F28, F29, F30, F31,
    F32, F33, F34, F35, Alt, AltGraph,
    CapsLock, Control, Fn, FnLock, NumLock, ScrollLock,
    Shift, Symbol, SymbolLock, Meta, Hyper, Super,
    Enter, Tab, Space, ArrowDown, ArrowLeft, ArrowRight,
    ArrowUp, End, Home, PageDown, PageUp, Backspace,
    Clear, Copy, CrSel, Cut, Delete, EraseEof,
    ExSel, Insert, Paste, Redo, Undo, Accept,
    Again, Attn, Cancel, ContextMenu, Escape, Execute,
    Find, Help, Pause, Play, Props, Select,
    ZoomIn, ZoomOut, BrightnessDown, BrightnessUp, Eject, LogOff,
    Power, PowerOff, PrintScreen, Hibernate, Standby, WakeUp,
    AllCandidates, Alphanumeric, CodeInput, Compose, Convert, FinalMode,
    GroupFirst, GroupLast, GroupNext, GroupPrevious, ModeChange, NextCandidate,
    NonConvert, PreviousCandidate, Process, SingleCandidate, HangulMode, HanjaMode,
    JunjaMode, Eisu, Hankaku, Hiragana, HiraganaKatakana, KanaMode,
    KanjiMode, Katakana, Romaji, Zenkaku, ZenkakuHankaku, Soft1,
    Soft2, Soft3, Soft4, ChannelDown, ChannelUp, Close,
    MailForward, MailReply, MailSend, MediaClose, MediaFastForward, MediaPause,
    MediaPlay, MediaPlayPause, MediaRecord, MediaRewind, MediaStop, MediaTrackNext,
    MediaTrackPrevious, New, Open, Print, Save, SpellCheck,
    AudioBalanceLeft, AudioBalanceRight, AudioBassBoostDown, AudioBassBoostToggle, AudioBassBoostUp, AudioFaderFront,
    AudioFaderRear, AudioSurroundModeNext, AudioTrebleDown, AudioTrebleUp, AudioVolumeDown, AudioVolumeUp,
    AudioVolumeMute, MicrophoneToggle, MicrophoneVolumeDown, MicrophoneVolumeUp, MicrophoneVolumeMute, SpeechCorrectionList,
    SpeechInputToggle, LaunchApplication1, LaunchApplication2, LaunchCalendar, LaunchContacts, LaunchMail,
    LaunchMediaPlayer, LaunchMusicPlayer, LaunchPhone, LaunchScreenSaver, LaunchSpreadsheet, LaunchWebBrowser,
    LaunchWebCam, LaunchWordProcessor, BrowserBack, BrowserFavorites, BrowserForward, BrowserHome,
    BrowserRefresh, BrowserSearch, BrowserStop, AppSwitch, Call, Camera,
    CameraFocus, EndCall, GoBack, GoHome, HeadsetHook, LastNumberRedial,
    Notification, MannerMode, VoiceDial, TV, TV3DMode, TVAntennaCable,
    TVAudioDescription, TVAudioDescriptionMixDown, TVAudioDescriptionMixUp, TVContentsMenu, TVDataService, TVInput,
    TVInputComponent1, TVInputComponent2, TVInputComposite1, TVInputComposite2, TVInputHDMI1, TVInputHDMI2,
    TVInputHDMI3, TVInputHDMI4, TVInputVGA1, TVMediaContext, TVNetwork, TVNumberEntry,
    TVPower, TVRadioService, TVSatellite, TVSatelliteBS, TVSatelliteCS, TVSatelliteToggle,
    TVTerrestrialAnalog, TVTerrestrialDigital, TVTimer, AVRInput, AVRPower, ColorF0Red,
    ColorF1Green, ColorF2Yellow, ColorF3Blue, ColorF4Grey, ColorF5Brown, ClosedCaptionToggle,
    Dimmer, DisplaySwap, DVR, Exit, FavoriteClear0, FavoriteClear1,
    FavoriteClear2, FavoriteClear3, FavoriteRecall0, FavoriteRecall1, FavoriteRecall2, FavoriteRecall3,
    FavoriteStore0, FavoriteStore1, FavoriteStore2, FavoriteStore3, Guide, GuideNextDay,
    GuidePreviousDay, Info, InstantReplay, Link, ListProgram, LiveContent,
    Lock, MediaApps, MediaAudioTrack, MediaLast, MediaSkipBackward, MediaSkipForward,
    MediaStepBackward, MediaStepForward, MediaTopMenu, NavigateIn, NavigateNext, NavigateOut,
    NavigatePrevious, NextFavoriteChannel, NextUserProfile, OnDemand, Pairing, PinPDown,
    PinPMove, PinPToggle, PinPUp, PlaySpeedDown, PlaySpeedReset, PlaySpeedUp,
    RandomToggle, RcLowBattery, RecordSpeedNext, RfBypass, ScanChannelsToggle, ScreenModeNext,
    Settings, SplitScreenToggle, STBInput, STBPower, Subtitle, Teletext,
    VideoModeNext, Wink, ZoomToggle, Numpad0, Numpad1, Numpad2,
    Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8,
    Numpad9, NumpadAdd, NumpadDivide, NumpadDecimal, NumpadComma, NumpadEnter,
    NumpadEquals, NumpadMultiply, NumpadSubtract, NumpadLeftParen, NumpadRightParen, Unknown,
};

// The half of a gamepad axis that a binding reads.
enum class AxisDirection : std::uint8_t { Positive = 0, Negative = 1 };

// One enum's names in number order, and the texts its reader errors use.
struct InputNameTable {
    std::string_view enum_name;  // "enum Key"
    std::span<const std::string_view> names;
};

template <typename E>
const InputNameTable& name_table();
template <> const InputNameTable& name_table<MouseButton>();
template <> const InputNameTable& name_table<GamepadButton>();
template <> const InputNameTable& name_table<GamepadAxis>();
template <> const InputNameTable& name_table<Modifier>();
template <> const InputNameTable& name_table<Key>();
template <> const InputNameTable& name_table<AxisDirection>();

template <typename E>
constexpr std::size_t variant_count() {
    if constexpr (std::is_same_v<E, MouseButton>) {
        return 14;
    } else if constexpr (std::is_same_v<E, GamepadButton>) {
        return 20;
    } else if constexpr (std::is_same_v<E, GamepadAxis>) {
        return 9;
    } else if constexpr (std::is_same_v<E, Modifier>) {
        return 8;
    } else if constexpr (std::is_same_v<E, AxisDirection>) {
        return 2;
    } else {
        static_assert(std::is_same_v<E, Key>, "not an input enum");
        return 378;
    }
}

template <typename E>
constexpr std::size_t index_of(E value) {
    return static_cast<std::size_t>(value);
}

// Display text and stored form: the variant's name.
template <typename E>
std::string_view input_name(E value) {
    return name_table<E>().names[index_of(value)];
}

namespace detail {
Result<std::size_t> read_name_index(const InputNameTable& table, std::string_view name);
Result<std::size_t> read_bytes_index(const InputNameTable& table, std::span<const std::uint8_t> bytes);
Result<std::size_t> read_number_index(const InputNameTable& table, std::uint64_t number);
}  // namespace detail

// Reading: exact, case-sensitive names. An unknown name fails with
// "unknown variant `x`, expected one of `A`, `B`, ..." listing every name
// ("expected `A` or `B`" for a table of two).
template <typename E>
Result<E> input_from_name(std::string_view name) {
    auto index = detail::read_name_index(name_table<E>(), name);
    if (!index) return index.error();
    return static_cast<E>(*index);
}

// The same for raw bytes; the error shows them as UTF-8 with invalid sequences replaced.
template <typename E>
Result<E> input_from_bytes(std::span<const std::uint8_t> bytes) {
    auto index = detail::read_bytes_index(name_table<E>(), bytes);
    if (!index) return index.error();
    return static_cast<E>(*index);
}

// A variant number; anything at or beyond the count fails with
// "invalid value: integer `n`, expected variant index 0 <= i < count".
template <typename E>
Result<E> input_from_number(std::uint64_t number) {
    auto index = detail::read_number_index(name_table<E>(), number);
    if (!index) return index.error();
    return static_cast<E>(*index);
}

// Every variant in number order.
template <typename E>
std::vector<E> all_variants() {
    std::vector<E> out;
    out.reserve(variant_count<E>());
    for (std::size_t i = 0; i < variant_count<E>(); ++i) out.push_back(static_cast<E>(i));
    return out;
}

// What a picker offers: every variant but the "Unkown" catch-all.
template <typename E>
std::vector<E> choosable_variants() {
    std::vector<E> out;
    for (E value : all_variants<E>()) {
        if (input_name(value) != "Unkown") out.push_back(value);
    }
    return out;
}

}  // namespace tavik::input
