#pragma once
// ProjectData: the descriptive record of the open project. A new engine state
// holds the untitled default; opening a project replaces it.

#include <cstdint>
#include <string>

namespace tavik {

struct ProjectData {
    std::string name = "Untitled";
    std::string version = "0.0.1";
    std::string author;
    std::string description;
    std::string license;
    std::string url;
    std::uint32_t build = 1;
};

}  // namespace tavik
