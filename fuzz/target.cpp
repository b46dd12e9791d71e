// The libFuzzer target of every reader: the environment variable TAVIK_FUZZ_READER names
// the one this run feeds (see feeds/feeds.hpp).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "feeds/feeds.hpp"

namespace {
const tavik::fuzz::Reader* reader = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("TAVIK_FUZZ_READER");
    reader = tavik::fuzz::find_reader(name == nullptr ? "" : name);
    if (reader == nullptr) {
        std::fprintf(stderr, "TAVIK_FUZZ_READER names no reader: %s\n", name == nullptr ? "(not set)" : name);
        std::exit(2);
    }
    tavik::fuzz::quiet_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)reader->feed({data, size});
    return 0;
}
