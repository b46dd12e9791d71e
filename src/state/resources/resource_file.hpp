#pragma once
// Where a resource or scene was loaded from: the file's path and the part
// inside it (for example a primitive of a model file).

#include <string>

namespace tavik {

struct ResourceFile {
    std::string path;
    std::string sub_name;
    std::string extra;
};

}  // namespace tavik
