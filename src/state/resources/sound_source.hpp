#pragma once
// SoundSource: one loaded sound file, shared by every player of it and kept
// in the state's sound store under its name. Its bytes are shared, not copied,
// by the players.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper/shared.hpp"
#include "state/common/audio_output.hpp"
#include "state/common/tag_data.hpp"
#include "state/resources/resource_file.hpp"

namespace tavik {

struct SoundSource {
    std::string uuid;
    std::string name;
    std::string hash;  // XXH3-128 of the file bytes, 32 lower-case hex digits
    std::string path;
    // Further uuids under which scene files refer to the same sound.
    std::vector<std::string> uuids;
    // Further names under which the same data was added.
    std::vector<std::string> names;
    std::optional<ResourceFile> file;
    Tags tags;
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    AudioOutputHandle audio;
    std::uint32_t id = 0;
    bool delete_requested = false;   // leaves the store at its next purge
    bool remove_when_unused = false;  // one-shot sources: flagged once no sound uses them
    // Why the bytes decode to no sound, found (and logged once) when a file was
    // loaded; empty when they decode. A damaged source plays nothing.
    std::string damaged;

    // Hashes the bytes, then takes them over; fresh id and uuid, both flags clear.
    SoundSource(std::string name, AudioOutputHandle audio, std::vector<std::uint8_t> contents, std::string path);

    // The first source (in list order) whose own uuid or one of whose aliases
    // is `uuid`; an empty handle when none is.
    static Shared<SoundSource> find_by_uuid(const std::vector<Shared<SoundSource>>& sources, const std::string& uuid);

    // Tries the bytes' decoder once, when a file is loaded: a source whose bytes
    // decode to no sound gets `damaged` and is told once, with its path and the reason.
    static void check_decodes(const Shared<SoundSource>& source);
};

using SoundSourceItem = Shared<SoundSource>;

}  // namespace tavik
