#include "helper/shared.hpp"

namespace tavik::shared_detail {

HeldLocks& held_locks() {
    thread_local HeldLocks locks;
    return locks;
}

}  // namespace tavik::shared_detail
