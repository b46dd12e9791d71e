// Each feed gets its input to the reader it names: an input that only that reader
// refuses comes back refused, or leaves that reader's complaint in the log.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/helper/log_watch.hpp"
#include "feeds/feeds.hpp"

namespace tavik::fuzz {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// An object with a model and one component of a kind no registry knows, and a
// scene controller entry of no known kind.
constexpr std::string_view scene_with_unreadable_entries =
    R"({"name": "garage", "objects": [{"source": "car.glb", "uuid": "car-uuid", "name": "car", "options": {},)"
    R"( "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],)"
    R"( "components": [{"type": "NoSuchComponent"}]}], "controller": [{"type": "NoSuchController"}]})";

TEST(FeedsReachTheirReaders, EachInputGetsToTheReaderItIsFor) {
    struct Case {
        const char* reader;
        std::string input;
        const char* complaint;  // in the log, or else in the verdict
    };
    const std::string project =
        R"({"format": {"generator": "test", "version": "1"}, "project": {"name": "Quil", "version": "1",)"
        R"( "author": "", "description": "", "license": "", "url": "", "build": 1},)"
        R"( "scenes": [{"path": "garage.scene", "active": true}]})";
    const Case cases[] = {
        // A car sound is decoded as a car's looped sound is when it plays.
        {"car_sound", std::string("RIFF$\0\0\0WAVEjunk", 16), "wav"},
        // The objects of a scene are placed, so their components and the controllers are read.
        {"scene_file", std::string(scene_with_unreadable_entries), "failed to parse component of 'car'"},
        {"scene_file", std::string(scene_with_unreadable_entries), "failed to parse scene controller"},
        // A project is opened with the scene files that follow it.
        {"project_file", project + "\n#--- garage.scene\n" + std::string(scene_with_unreadable_entries),
         "failed to parse component of 'car'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + ": " + c.complaint);
        const Reader* reader = find_reader(c.reader);
        ASSERT_NE(reader, nullptr);
        testing_support::LogWatch log;
        const Status verdict = reader->feed(bytes_of(c.input));
        bool complained = !verdict && verdict.error().to_string().find(c.complaint) != std::string::npos;
        for (const auto& record : log.since()) complained |= record.message.find(c.complaint) != std::string::npos;
        EXPECT_TRUE(complained);
    }
}

}  // namespace
}  // namespace tavik::fuzz
