#pragma once
// Easing curves are stored by variant name: "InOutSine".

#include "helper/easing.hpp"
#include "helper/json/codec.hpp"

namespace tavik {

template <>
struct json::Codec<Easing> {
    static Result<Easing> read(const Cursor& at);
    static Value write(Easing easing);
};

}  // namespace tavik
