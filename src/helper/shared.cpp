#include "helper/shared.hpp"

#include <fmt/format.h>

namespace tavik::shared_detail {

void second_lock(const char* kind) {
    fatal(fmt::format("shared cell: {} lock while this thread already holds a lock on it", kind));
}

}  // namespace tavik::shared_detail
