/*
 * Maps a Delay to and from a JSON record through one field table, so reading and writing agree on
 * the same four keys.
 */
#include "state/scene/components/delay_json.hpp"

namespace tavik::component_json {
namespace {

const ComponentForm<Delay>& form() {
    using namespace json;
    // Built on the first call and reused afterwards. The factory supplies an unnamed Delay for the
    // reader to fill.
    static const ComponentForm<Delay> form([] { return ComponentItem::make_as<Delay>(std::string()); },
                                           {
                                               required("target", &Delay::target),
                                               required("delay", &Delay::delay),
                                               required("state", &Delay::state),
                                               required("repeat", &Delay::repeat),
                                           });
    return form;
}

}  // namespace

Result<ComponentItem> read_delay(const json::Cursor& at) { return form().read(at); }

json::Value write_delay(const Delay& c) { return form().write(c); }

}  // namespace tavik::component_json
